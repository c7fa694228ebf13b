#include "app/content_check.h"

#include <fstream>
#include <iterator>
#include <regex>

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

// The catalogue entry a scene's fault line comes from: "mission 3 ...", "vehicle 2 ...", or an
// object under a mission's or a vehicle's root.
ContentFault Attributed(const World& world, const std::string& folder, const char* scene,
                        const std::string& line) {
  const auto entry = [&](const char* file, const char* list, const std::string& index) {
    return ContentFault{folder + "/" + file, std::string("/") + list + "/" + index,
                        line + " (in the scene " + scene + ")"};
  };
  static const std::regex kMission(R"((?:^|\s)mission (\d+))"), kVehicle(R"(^vehicle (\d+))"),
      kRoot(R"(^(?:Mission_|MissionZone_)(\d+)$)"), kVehicleRoot(R"(^PoliceVehicle_(\d+)$)"),
      kQuoted(R"rx("([^"]+)")rx");
  std::smatch m;
  if (std::regex_search(line, m, kMission)) return entry("missions.json", "missions", m[1]);
  if (std::regex_search(line, m, kVehicle)) return entry("vehicles.json", "vehicles", m[1]);
  for (auto it = std::sregex_iterator(line.begin(), line.end(), kQuoted);
       it != std::sregex_iterator(); ++it) {
    for (const SceneObject* o = world.FindObject((*it)[1].str()); o; o = o->Parent()) {
      const std::string& name = o->Name();
      if (std::regex_match(name, m, kRoot)) return entry("missions.json", "missions", m[1]);
      if (std::regex_match(name, m, kVehicleRoot)) return entry("vehicles.json", "vehicles", m[1]);
    }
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
  const std::shared_ptr<const Catalogue> before = UseCatalogue(load.catalogue);
  std::vector<ContentFault> faults = CheckScenes(folder);
  UseCatalogue(before);
  if (!faults.empty()) load.catalogue = nullptr;
  load.faults.insert(load.faults.end(), faults.begin(), faults.end());
  return load;
}

}  // namespace police
