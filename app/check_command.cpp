/*
 * Checks a catalogue folder, either to report on it or to let a play go ahead. Both entry points
 * pick the folder the same way, load it through CheckContentFolder and print what was found before
 * they look at Failed(), so warnings reach stderr even when the content is accepted. Only the
 * second one puts the catalogue in use, and it lets a folder identical to the shipped one skip the
 * scene checks.
 */
#include "app/check_command.h"

#include <algorithm>
#include <cstdio>

#include "app/content_check.h"
#include "app/exit_status.h"

namespace police {

namespace {

void PrintFaults(const CatalogueLoad& load) {
  for (const ContentFault& fault : load.faults)
    std::fprintf(stderr, "police-game: %s\n", fault.Line().c_str());
}

}  // namespace

int RunCheckCommand(const Options& options) {
  const std::string folder = options.content.empty() ? ShippedContentFolder() : options.content;
  if (folder.empty()) {
    std::fprintf(stderr, "police-game: no shipped content folder was found; name one\n");
    return exit_status::kFailed;
  }
  const CatalogueLoad load = CheckContentFolder(folder);
  PrintFaults(load);
  // load.faults holds warnings and faults together, so the faults are what is left: 5 entries with
  // 2 warnings give 3 faults.
  const auto warnings = std::count_if(load.faults.begin(), load.faults.end(),
                                      [](const ContentFault& f) { return f.warning; });
  const auto faults = static_cast<long>(load.faults.size()) - warnings;
  if (load.Failed()) {
    std::printf("%s: %ld fault%s, %ld warning%s\n", folder.c_str(), faults, faults == 1 ? "" : "s",
                static_cast<long>(warnings), warnings == 1 ? "" : "s");
    return exit_status::kFailed;
  }
  const Catalogue& c = *load.catalogue;
  std::printf("%s: sound: %zu missions, %zu vehicles, %zu reward days; %ld warning%s\n",
              folder.c_str(), c.missions.size(), c.vehicles.size(), c.reward_days.size(),
              static_cast<long>(warnings), warnings == 1 ? "" : "s");
  return exit_status::kDone;
}

int ChooseContentFor(const Options& options) {
  const std::string folder = options.content.empty() ? ShippedContentFolder() : options.content;
  // No folder beside the program: the copy compiled in, which the build's tests check.
  if (folder.empty()) return -1;
  const CatalogueLoad load = CheckContentFolder(folder, true);
  PrintFaults(load);
  if (load.Failed()) {
    std::fprintf(stderr, "police-game: the content in %s has faults; nothing is played\n",
                 folder.c_str());
    return exit_status::kContentFaulty;
  }
  UseCatalogue(load.catalogue);
  return -1;
}

}  // namespace police
