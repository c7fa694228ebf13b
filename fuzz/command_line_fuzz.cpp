// The program's argument parser on any argument list: the input is the arguments, separated by
// zero bytes. It never crashes, answers go on / stop / usage error only, and a command line it
// accepts holds options the commands can run with.
#include <set>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "app/options.h"
#include "app/play.h"
#include "fuzz/fuzz_check.h"

namespace {

void CheckAccepted(const police::Options& o) {
  using police::Command;
  using police::PrefsAction;
  FUZZ_CHECK(!(o.quiet && o.verbose));
  FUZZ_CHECK(o.days >= 1 && o.days <= 365);
  FUZZ_CHECK((std::set<std::string>{"not-required", "required", "unavailable"}.count(o.consent)));
  std::vector<int> missions;
  std::string error;
  FUZZ_CHECK(police::SelectMissions(o.missions, missions, error));
  FUZZ_CHECK(!missions.empty());
  if (o.command == Command::Prefs && o.prefs_action == PrefsAction::Set)
    FUZZ_CHECK((std::set<std::string>{"int", "float", "string"}.count(o.type)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Limits the work per input; a real command line is far shorter.
  if (size > 512) return 0;
  std::vector<std::string> words{"police-game"};
  std::string word;
  for (char c : police::fuzz::Text(data, size)) {
    if (c == '\0') {
      words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  police::Options options;
  const int status = police::ParseCommandLine(static_cast<int>(words.size()), argv.data(), options);
  FUZZ_CHECK(status == -1 || status == police::exit_status::kDone ||
             status == police::exit_status::kUsage);
  if (status == -1) CheckAccepted(options);
  return 0;
}
