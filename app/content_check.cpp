/*
 * Decides whether a catalogue folder can be played. The files are loaded first; if that succeeds,
 * the catalogue is put in use for a moment, the start-up, main menu and gameplay scenes are built
 * from it in a throwaway world, and each scene's check reports faults as text lines. Those lines
 * are traced back to a catalogue entry through the numbers and quoted object names in them, so the
 * wording of the checks and the names of the scene roots matter here.
 */
#include "app/content_check.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <string_view>

#include "content/front_end_check.h"
#include "content/gameplay_scene_check.h"
#include "content/scene_list.h"
#include "engine/content_files.h"
#include "engine/engine_systems.h"
#include "engine/local_clocks.h"
#include "engine/memory_preference_store.h"
#include "engine/recording_log.h"
#include "platform/files.h"
#include "platform/world.h"

namespace police {

namespace {

// The digits right after `prefix` at `at` in `text`, or "" when there are none.
std::string NumberAfter(std::string_view text, std::size_t at, std::string_view prefix) {
  if (text.substr(at, prefix.size()) != prefix) return {};
  std::size_t end = at + prefix.size();
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  return std::string(text.substr(at + prefix.size(), end - at - prefix.size()));
}

// "mission N" at the start of the line or after a space.
std::string MissionNumber(std::string_view line) {
  // Goes on past a match that does not fit: in "submission 4" it begins inside a word, and in
  // "mission zone of mission 3" no digits follow the first one, so the answer there is 3.
  for (std::size_t at = line.find("mission "); at != std::string_view::npos;
       at = line.find("mission ", at + 1))
    if (at == 0 || std::isspace(static_cast<unsigned char>(line[at - 1])))
      if (std::string n = NumberAfter(line, at, "mission "); !n.empty()) return n;
  return {};
}

// The number of a root named exactly prefix + digits.
std::string RootNumber(std::string_view name, std::string_view prefix) {
  // The whole name has to be used up: with the prefix Mission_, "Mission_3" gives 3 but
  // "Mission_3_Marker" gives nothing.
  std::string n = NumberAfter(name, 0, prefix);
  return !n.empty() && prefix.size() + n.size() == name.size() ? n : std::string{};
}

// The catalogue entry a scene's fault line comes from: "mission 3 ...", "vehicle 2 ...", or an
// object under a mission's or a vehicle's root.
ContentFault Attributed(const World& world, const std::string& folder, const char* scene,
                        const std::string& line) {
  const auto entry = [&](const char* file, const char* list, const std::string& index) {
    return ContentFault{folder + "/" + file, std::string("/") + list + "/" + index,
                        line + " (in the scene " + scene + ")"};
  };
  // A number written in the line wins over the search through scene objects: "mission 3" points to
  // /missions/3 in missions.json.
  if (std::string n = MissionNumber(line); !n.empty()) return entry("missions.json", "missions", n);
  if (std::string n = NumberAfter(line, 0, "vehicle "); !n.empty())
    return entry("vehicles.json", "vehicles", n);
  // Each quoted object name, and the roots above it.
  for (std::size_t open = line.find('"'); open != std::string::npos;) {
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string::npos) break;
    // A name that finds no object ends the loop at once. Otherwise the parents are followed
    // upwards, so an object anywhere below Mission_3 is put down to mission 3.
    for (const SceneObject* o = world.FindObject(line.substr(open + 1, close - open - 1)); o;
         o = o->Parent()) {
      const std::string& name = o->Name();
      for (const char* prefix : {"Mission_", "MissionZone_"})
        if (std::string n = RootNumber(name, prefix); !n.empty())
          return entry("missions.json", "missions", n);
      if (std::string n = RootNumber(name, "PoliceVehicle_"); !n.empty())
        return entry("vehicles.json", "vehicles", n);
    }
    // Past the closing quote, or it would be taken for the next opening one.
    open = line.find('"', close + 1);
  }
  return {folder, "", line + " (in the scene " + std::string(scene) + ")"};
}

// Builds each scene with the candidate catalogue in a world of its own (nothing saved, nothing
// heard) and runs its content check.
std::vector<ContentFault> CheckScenes(const std::string& folder) {
  std::vector<ContentFault> faults;
  RecordingLog log;
  MemoryPreferenceStore prefs;
  ManualClock clock;
  Random random(1);
  Application app("");
  World world({log, prefs, clock, random, app}, BuildSceneList());
  EngineSystems systems(world);
  const struct {
    const char* scene;
    std::vector<std::string> (*check)(const World&);
  } scenes[] = {{kStartupScene, &CheckStartupScene},
                {kMainMenuScene, &CheckMainMenuScene},
                {kGameplayScene, &CheckGameplayScene}};
  for (const auto& s : scenes) {
    if (!world.OpenScene(world.Scenes().IndexOf(s.scene))) {
      faults.push_back({folder, "", std::string("the scene ") + s.scene + " cannot be built"});
      continue;
    }
    for (const std::string& line : s.check(world))
      faults.push_back(Attributed(world, folder, s.scene, line));
  }
  return faults;
}

bool SameAsShipped(const std::string& folder) {
  for (const CatalogueFile& file : ShippedCatalogueFiles()) {
    // Binary, so that the comparison is byte for byte. A file that does not open counts as
    // different, which sends the folder to the full check.
    std::ifstream in(folder + "/" + std::string(file.name), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) return false;
    if (text != file.text) return false;
  }
  return true;
}

}  // namespace

std::string ShippedContentFolder() {
  const std::string content = ContentDirectory();
  return content.empty() ? std::string() : content + "/catalogue";
}

CatalogueLoad CheckContentFolder(const std::string& folder, bool trustShipped) {
  CatalogueLoad load = LoadCatalogueFolder(folder);
  if (load.Failed() || (trustShipped && SameAsShipped(folder))) return load;
  // The scenes are built from the catalogue in use, so the candidate stands in during the checks
  // and the previous one is put back whatever they find. Using it for play is left to the caller.
  const std::shared_ptr<const Catalogue> before = UseCatalogue(load.catalogue);
  std::vector<ContentFault> faults = CheckScenes(folder);
  UseCatalogue(before);
  // Faults found in the scenes withdraw the catalogue, so the caller gets none to play with.
  if (!faults.empty()) load.catalogue = nullptr;
  load.faults.insert(load.faults.end(), faults.begin(), faults.end());
  return load;
}

}  // namespace police
