/*
 * Prints the mission catalogue in its own order without starting a game, as JSON or as a table
 * whose columns are measured in a first pass and printed in a second.
 */
#include "app/missions_command.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "app/exit_status.h"
#include "content/mission_catalogue.h"

namespace police {

int RunMissionsCommand(const Options& options) {
  const auto catalogue = MissionCatalogue();
  if (options.json) {
    // Created as an array so that an empty catalogue prints as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
      const MissionEntry& m = catalogue[i];
      list.push_back({{"index", i},
                      {"title", m.title},
                      {"objective", ObjectiveName(m.objective)},
                      {"reward", m.win_amount},
                      {"time_limit_seconds", m.time_limited ? nlohmann::ordered_json(m.time_seconds)
                                                            : nlohmann::ordered_json(nullptr)}});
    }
    std::printf("%s\n", list.dump(2).c_str());
    return exit_status::kDone;
  }
  // The lengths of the headings "title" and "objective", so a column is never narrower than its
  // heading.
  int titleWidth = 5, objectiveWidth = 9;
  for (const MissionEntry& m : catalogue) {
    titleWidth = std::max(titleWidth, static_cast<int>(m.title.size()));
    objectiveWidth = std::max(objectiveWidth, static_cast<int>(ObjectiveName(m.objective).size()));
  }
  std::printf("index  %-*s  %-*s  reward  time limit\n", titleWidth, "title", objectiveWidth,
              "objective");
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    const MissionEntry& m = catalogue[i];
    const std::string objective(ObjectiveName(m.objective));
    // The cast drops fractions: 90.5 shows as "90 s", while the JSON keeps the stored number.
    const std::string limit =
        m.time_limited ? std::to_string(static_cast<int>(m.time_seconds)) + " s" : "none";
    // The precision stops the read at the title's size, so its data needs no terminating null.
    std::printf("%-5zu  %-*.*s  %-*s  %6d  %s\n", i, titleWidth, static_cast<int>(m.title.size()),
                m.title.data(), objectiveWidth, objective.c_str(), m.win_amount, limit.c_str());
  }
  return exit_status::kDone;
}

}  // namespace police
