#pragma once
// Shared main for the benchmark programs: runs every registered benchmark with repetitions and
// prints one "ratio NAME VALUE GOAL" line per goal, VALUE being the candidate's median time over
// the reference's median time from the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace police::bench {

struct Goal {
  std::string name;
  std::string candidate;  // benchmark name, including any argument suffix ("BM_X/100000")
  std::string reference;
  double goal;
};

class MedianCollector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

inline int RunWithGoals(int argc, char** argv, const std::vector<Goal>& goals) {
  static char reps[] = "--benchmark_repetitions=5";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  std::vector<char*> args;
  args.reserve(static_cast<std::size_t>(argc) + 2);
  args.push_back(argv[0]);
  args.push_back(reps);
  args.push_back(aggregates);
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  MedianCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  for (const Goal& g : goals) {
    auto c = collector.medians.find(g.candidate);
    auto r = collector.medians.find(g.reference);
    if (c == collector.medians.end() || r == collector.medians.end() || r->second <= 0) {
      std::printf("ratio %s missing %.2f\n", g.name.c_str(), g.goal);
      continue;
    }
    std::printf("ratio %s %.3f %.2f\n", g.name.c_str(), c->second / r->second, g.goal);
  }
  return 0;
}

}  // namespace police::bench
