/*
 * Turns the JSON texts of a catalogue into a Catalogue, or into faults that name the file and
 * field. Folder and shipped loads meet in ReadCatalogue, which digests the texts and runs
 * CatalogueReader; that parses each file and hands the document to one method, which reads it
 * through a Reader that notes faults and carries on. The order of the files counts: the vehicles'
 * ids must be known before the garage offers and the save keys are matched against them. The
 * catalogue is handed out only if the content files and the speed camera check raise nothing worse
 * than warnings.
 */
#include "content/catalogue_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "content/city_builder.h"
#include "content/sound_catalogue.h"

namespace police {

namespace {

using Json = nlohmann::json;

// LoadCatalogueFolder passes the files on in this order and the digest depends on it, so
// reordering the names changes the digest of unchanged content.
constexpr std::string_view kFileNames[] = {"missions.json", "vehicles.json", "garage.json",
                                           "rewards.json",  "feed.json",     "save_keys.json"};
// The upper bound of a mission's reward, an offer's price and a reward day's amount.
constexpr int kMaxAmount = 1'000'000;
// A car cannot hold its very top speed past a camera: it must beat the camera by this much.
constexpr int kSpeedMargin = 10;

// The integer test must come before the number test, since an integer passes both.
std::string TypeName(const Json& v) {
  if (v.is_number_integer()) return "an integer";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a string";
  if (v.is_boolean()) return "true or false";
  if (v.is_array()) return "a list";
  if (v.is_object()) return "an object";
  return "null";
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Reads one file's fields, noting each fault with its pointer; a field that fails reads as its
// type's empty value, so the rest of the file is still checked.
class Reader {
 public:
  // The fault list is the caller's and is shared by the readers of all files, while failed_ speaks
  // for this reader alone.
  Reader(std::string file, std::vector<ContentFault>& faults)
      : file_(std::move(file)), faults_(faults) {}

  // A warning is listed but does not mark the reader failed, so it cannot hold the catalogue back.
  void Fault(const std::string& pointer, std::string reason, bool warning = false) {
    faults_.push_back({file_, pointer, std::move(reason), warning});
    if (!warning) failed_ = true;
  }
  bool Failed() const { return failed_; }

  // The fields of an object: each of `known`, and no other.
  const Json* Object(const Json& v, const std::string& at,
                     std::initializer_list<const char*> known) {
    if (!v.is_object()) {
      Fault(at, "is " + TypeName(v) + ", not an object");
      return nullptr;
    }
    // An unknown key is a fault, yet the object is still returned so that its known fields get
    // checked too. A known field that is absent goes unnoticed here; that is left to the code that
    // reads it.
    for (const auto& [key, value] : v.items())
      if (std::find_if(known.begin(), known.end(), [&](const char* k) { return key == k; }) ==
          known.end())
        Fault(at + "/" + key, "is not a field of this file (a misspelt name?)");
    return &v;
  }
  // A missing field has no place of its own, so the fault points at the object around it. The
  // result points into the document and lives no longer than it; a field that is present but null
  // still gives a pointer.
  const Json* Field(const Json& object, const std::string& at, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) {
      Fault(at, std::string("has no \"") + key + "\"");
      return nullptr;
    }
    return &*found;
  }
  // An empty text is itself a fault. Callers rely on this: an empty result means the fault is
  // already noted, and they add no second one.
  std::string Text(const Json& object, const std::string& at, const char* key) {
    const Json* v = Field(object, at, key);
    if (v == nullptr) return {};
    // The comma notes the fault first and then yields the empty value to return; the other readers
    // below use the same form.
    if (!v->is_string()) return Wrong(at + "/" + key, *v, "a text"), std::string();
    const std::string text = v->get<std::string>();
    if (text.empty()) Fault(at + "/" + key, "is empty");
    return text;
  }
  int Integer(const Json& object, const std::string& at, const char* key, int low, int high) {
    const Json* v = Field(object, at, key);
    return v ? Integer(*v, at + "/" + key, low, high) : low;
  }
  int Integer(const Json& v, const std::string& at, int low, int high) {
    // The parser takes 50.0 for a floating-point number, so it is refused here although it is
    // whole.
    if (!v.is_number_integer()) return Wrong(at, v, "an integer"), low;
    // The value is read wide and narrowed only after the range test, so 3000000000 is reported as
    // out of range instead of wrapping to some other int.
    const auto n = v.get<long long>();
    if (n < low || n > high) {
      Fault(at, (n < 0 ? "is negative (" : "is out of range (") + std::to_string(n) +
                    "); it runs from " + std::to_string(low) + " to " + std::to_string(high));
      return low;
    }
    return static_cast<int>(n);
  }
  float Number(const Json& v, const std::string& at, float low, float high) {
    if (!v.is_number()) return Wrong(at, v, "a number"), low;
    const double n = v.get<double>();
    // Written as a negated test so that a value which compares false with everything would be
    // refused as well.
    if (!(n >= low && n <= high)) {
      std::ostringstream out;
      out << "is out of range (" << n << "); it runs from " << low << " to " << high;
      Fault(at, out.str());
      return low;
    }
    return static_cast<float>(n);
  }
  bool Boolean(const Json& object, const std::string& at, const char* key) {
    const Json* v = Field(object, at, key);
    if (v == nullptr) return false;
    if (!v->is_boolean()) return Wrong(at + "/" + key, *v, "true or false"), false;
    return v->get<bool>();
  }
  // A list of `size` numbers (any size when 0).
  std::vector<float> Numbers(const Json& object, const std::string& at, const char* key,
                             std::size_t size, float low, float high) {
    const Json* v = Field(object, at, key);
    std::vector<float> out;
    if (v == nullptr) return out;
    if (!v->is_array()) return Wrong(at + "/" + key, *v, "a list"), out;
    // A wrong count gives an empty list, while a bad element is replaced by `low` and keeps its
    // place. Callers therefore test the size before they index.
    if (size != 0 && v->size() != size) {
      Fault(at + "/" + key,
            "holds " + std::to_string(v->size()) + " numbers, not " + std::to_string(size));
      return out;
    }
    for (std::size_t i = 0; i < v->size(); ++i)
      out.push_back(Number((*v)[i], at + "/" + key + "/" + std::to_string(i), low, high));
    return out;
  }
  // Null covers both a missing field and one of another type; either way the fault is noted and
  // the caller can simply leave.
  const Json* List(const Json& object, const std::string& at, const char* key) {
    const Json* v = Field(object, at, key);
    if (v && !v->is_array()) return Wrong(at + "/" + key, *v, "a list"), nullptr;
    return v;
  }
  // A unique id: empty when it is not.
  std::string Id(const Json& object, const std::string& at,
                 std::map<std::string, std::string>& seen) {
    const std::string id = Text(object, at, "id");
    if (id.empty()) return id;
    // emplace keeps the first holder of an id, so every later repeat is reported against that
    // first place.
    if (const auto [it, added] = seen.emplace(id, at + "/id"); !added) {
      Fault(at + "/id", "repeats the id " + Quoted(id) + " of " + it->second);
      return {};
    }
    return id;
  }

 private:
  void Wrong(const std::string& at, const Json& v, const char* wanted) {
    Fault(at, "is " + TypeName(v) + ", not " + wanted);
  }

  std::string file_;
  std::vector<ContentFault>& faults_;
  bool failed_ = false;
};

// Every kind of the family table, in its order.
ObjectiveKind KindAt(std::size_t i) { return static_cast<ObjectiveKind>(i); }

std::optional<ObjectiveKind> KindNamed(std::string_view name) {
  for (std::size_t i = 0; i < kObjectiveKindCount; ++i)
    if (ObjectiveName(KindAt(i)) == name) return KindAt(i);
  return std::nullopt;
}

// Built from the same table KindNamed searches, so the fault text lists exactly the names that are
// accepted.
std::string KindNames() {
  std::string names;
  for (std::size_t i = 0; i < kObjectiveKindCount; ++i)
    names += (names.empty() ? "" : ", ") + std::string(ObjectiveName(KindAt(i)));
  return names;
}

// The map only views names and texts, so whoever passed the files must keep them alive while the
// catalogue is read.
struct Files {
  std::string folder;
  std::map<std::string_view, std::string_view> texts;

  // Folder "mods" gives "mods/feed.json"; an empty folder, as for the shipped files, gives the
  // bare name.
  std::string Path(std::string_view name) const {
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
  }
};

// The file's document, or null after noting why there is none.
std::optional<Json> Parse(const Files& files, std::string_view name,
                          std::vector<ContentFault>& faults) {
  const auto found = files.texts.find(name);
  if (found == files.texts.end()) {
    faults.push_back({files.Path(name), "", "is missing"});
    return std::nullopt;
  }
  try {
    // A syntax error arrives as an exception and is turned into a fault of this file, so the
    // remaining files are still read.
    return Json::parse(found->second);
  } catch (const Json::parse_error& e) {
    faults.push_back({files.Path(name), "", std::string("is not JSON: ") + e.what()});
    return std::nullopt;
  }
}

// Carries what one file's part leaves for another's: Vehicles fills vehicle_ids_ for Garage and
// SaveKeys, Rewards fills day_numbers_ for SaveKeys, and SpeedCameras compares the missions and
// vehicles already stored in out_. It holds references to its arguments, which must outlive it.
class CatalogueReader {
 public:
  CatalogueReader(const Files& files, Catalogue& out, std::vector<ContentFault>& faults)
      : files_(files), out_(out), faults_(faults) {}

  bool Read() {
    bool sound = true;
    // The &= does not short-circuit, so a fault in one file does not stop the next from being read
    // and one run reports them all.
    sound &= Each("missions.json", &CatalogueReader::Missions);
    sound &= Each("vehicles.json", &CatalogueReader::Vehicles);
    sound &= Each("garage.json", &CatalogueReader::Garage);
    sound &= Each("rewards.json", &CatalogueReader::Rewards);
    sound &= Each("feed.json", &CatalogueReader::Feed);
    // The speed cameras against the garage, once both are read.
    if (sound) sound &= Each("missions.json", &CatalogueReader::SpeedCameras);
    // The result is not added to `sound`: what is found in the save keys never holds the catalogue
    // back.
    Each("save_keys.json", &CatalogueReader::SaveKeys);
    return sound;
  }

 private:
  using Part = void (CatalogueReader::*)(Reader&, const Json&);

  // Each pass gets a Reader of its own, so the result tells of that pass only. missions.json
  // passes through twice; the second time the document goes unused and only the file's name
  // matters, for the faults.
  bool Each(std::string_view name, Part part) {
    const std::optional<Json> doc = Parse(files_, name, faults_);
    if (!doc) return false;
    Reader reader(files_.Path(name), faults_);
    (this->*part)(reader, *doc);
    return !reader.Failed();
  }

  void Missions(Reader& r, const Json& doc) {
    if (!r.Object(doc, "", {"missions"})) return;
    const Json* list = r.List(doc, "", "missions");
    if (list == nullptr) return;
    if (list->empty()) r.Fault("/missions", "holds no mission");
    std::map<std::string, std::string> ids;
    // Street 0,0 counts as taken from the start, so a mission placed there is faulted just like
    // one on another mission's street.
    std::map<std::pair<int, int>, std::string> streets{{{0, 0}, "the garage's vehicles"}};
    std::map<std::pair<int, int>, std::string> grounds;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string at = "/missions/" + std::to_string(i);
      const Json& m = (*list)[i];
      if (!r.Object(m, at,
                    {"id", "title", "short_description", "description", "objective", "reward",
                     "time_limit_seconds", "zone", "objects"}))
        continue;
      // The id is checked for presence and repeats; its value is not stored in the entry.
      r.Id(m, at, ids);
      MissionEntry entry{};
      entry.title = out_.Keep(r.Text(m, at, "title"));
      entry.short_description = out_.Keep(r.Text(m, at, "short_description"));
      entry.description = out_.Keep(r.Text(m, at, "description"));
      const std::string objective = r.Text(m, at, "objective");
      const std::optional<ObjectiveKind> kind = KindNamed(objective);
      if (!kind && !objective.empty())
        r.Fault(at + "/objective",
                "names no objective: " + Quoted(objective) + " is not one of " + KindNames());
      entry.objective = kind.value_or(ObjectiveKind::Checkpoints);
      entry.win_amount = r.Integer(m, at, "reward", 1, kMaxAmount);
      // The field must be present, but null is allowed and means no time limit. A number has to
      // lie between 10 and 3600 seconds.
      if (const Json* limit = r.Field(m, at, "time_limit_seconds"); limit && !limit->is_null()) {
        entry.time_limited = true;
        entry.time_seconds = r.Number(*limit, at + "/time_limit_seconds", 10, 3600);
      }
      const std::vector<float> zone = r.Numbers(m, at, "zone", 2, -10000, 10000);
      if (zone.size() == 2) {
        // The two numbers are x and z; the height is 0.
        entry.zone = {zone[0], 0, zone[1]};
        const ZoneStreet street = StreetOfZone(entry.zone);
        if (!street.fault.empty()) {
          r.Fault(at + "/zone", street.fault);
        } else {
          const auto [it, added] = streets.emplace(std::pair{street.column, street.row}, at);
          if (!added) r.Fault(at + "/zone", "stands on the street of " + it->second);
          // A street takes the block row of its own number, and the street past the last block row
          // takes the row before it. If kAuthoredCityBlocks were 4, streets 3 and 4 would both
          // give block row 3, so missions on them in one column would clash.
          const int blockRow = street.row < kAuthoredCityBlocks ? street.row : street.row - 1;
          const auto [ground, free] = grounds.emplace(std::pair{street.column, blockRow}, at);
          // The ground is reported only when the street itself was free, so two missions on one
          // street raise one fault and not two.
          if (added && !free)
            r.Fault(at + "/zone", "shares its open ground with " + ground->second);
        }
      }
      MissionObjects(r, m, at, entry);
      out_.missions.push_back(entry);
    }
  }

  // What a mission's objects need beyond its place: today only a speed camera's speed.
  void MissionObjects(Reader& r, const Json& m, const std::string& at, MissionEntry& entry) {
    const bool trap = entry.objective == ObjectiveKind::SpeedTrap;
    const auto objects = m.find("objects");
    if (objects == m.end()) {
      if (trap) r.Fault(at, "has no \"objects\" (a speed trap needs its required_speed_kmh)");
      return;
    }
    // Other kinds may leave "objects" out or give it empty; with no known fields, any key inside
    // it is a fault.
    if (!trap) {
      r.Object(*objects, at + "/objects", {});
      return;
    }
    if (r.Object(*objects, at + "/objects", {"required_speed_kmh"}))
      entry.required_speed_kmh =
          r.Integer(*objects, at + "/objects", "required_speed_kmh", 10, 400);
  }

  void SpeedCameras(Reader& r, const Json&) {
    // This runs only when the earlier reads were sound. No mission was skipped then, so index i is
    // also the mission's place in the file and the pointer in the fault is right.
    for (std::size_t i = 0; i < out_.missions.size(); ++i) {
      const MissionEntry& m = out_.missions[i];
      if (m.objective != ObjectiveKind::SpeedTrap) continue;
      // A camera at 150 needs a top speed of at least 160: a vehicle that reaches 155 is reported,
      // one that reaches 160 passes. Each vehicle that is too slow gets its own line.
      for (const VehicleEntry& v : out_.vehicles)
        if (static_cast<float>(m.required_speed_kmh + kSpeedMargin) > v.top_speed_kmh)
          r.Fault("/missions/" + std::to_string(i) + "/objects/required_speed_kmh",
                  "cannot be beaten by " + std::string(v.name) + " (top speed " +
                      std::to_string(static_cast<int>(v.top_speed_kmh)) +
                      " km/h): a camera must be " + std::to_string(kSpeedMargin) +
                      " km/h below every garage vehicle's top speed");
    }
  }

  void Vehicles(Reader& r, const Json& doc) {
    if (!r.Object(doc, "", {"vehicles"})) return;
    const Json* list = r.List(doc, "", "vehicles");
    if (list == nullptr) return;
    // A wrong count is noted, but the vehicles are still read so their own faults show as well.
    if (static_cast<int>(list->size()) != kGarageVehicleCount)
      r.Fault("/vehicles", "holds " + std::to_string(list->size()) +
                               " vehicles; the garage and the "
                               "gameplay scene have places for " +
                               std::to_string(kGarageVehicleCount));
    std::map<std::string, std::string> names;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string at = "/vehicles/" + std::to_string(i);
      const Json& v = (*list)[i];
      if (!r.Object(v, at, {"id", "name", "top_speed_kmh", "motorbike", "size"})) continue;
      // The id is stored even when it came back empty, so vehicle_ids_ stays in step with
      // out_.vehicles. Garage and SaveKeys depend on these positions.
      vehicle_ids_.push_back(r.Id(v, at, ids_));
      VehicleEntry entry{};
      const std::string name = r.Text(v, at, "name");
      if (const auto [it, added] = names.emplace(name, at + "/name"); !added && !name.empty())
        r.Fault(at + "/name", "repeats the name " + Quoted(name) + " of " + it->second);
      entry.name = out_.Keep(name);
      if (const Json* speed = r.Field(v, at, "top_speed_kmh"))
        entry.top_speed_kmh = r.Number(*speed, at + "/top_speed_kmh", 20, 400);
      entry.motorbike = r.Boolean(v, at, "motorbike");
      const std::vector<float> size = r.Numbers(v, at, "size", 3, 0.3f, 12);
      if (size.size() == 3) entry.size = {size[0], size[1], size[2]};
      out_.vehicles.push_back(entry);
    }
  }

  void Garage(Reader& r, const Json& doc) {
    if (!r.Object(doc, "", {"offers"})) return;
    const Json* list = r.List(doc, "", "offers");
    if (list == nullptr) return;
    // One slot per vehicle, in the vehicles' order, so the order of the offers in the file does
    // not matter: offers for the second and then the first vehicle still come out first, second.
    std::vector<std::optional<VehicleOffer>> offers(vehicle_ids_.size());
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string at = "/offers/" + std::to_string(i);
      const Json& o = (*list)[i];
      if (!r.Object(o, at, {"vehicle", "shown_name", "price", "locked", "videos_to_unlock"}))
        continue;
      const std::string vehicle = r.Text(o, at, "vehicle");
      VehicleOffer offer{};
      offer.car_name = out_.Keep(r.Text(o, at, "shown_name"));
      offer.price = r.Integer(o, at, "price", 0, kMaxAmount);
      offer.starts_locked = r.Boolean(o, at, "locked");
      offer.watch_total_ads = r.Integer(o, at, "videos_to_unlock", 0, 50);
      // Derived from the count: 0 videos means no unlocking by videos, 3 means it unlocks that
      // way.
      offer.unlock_on_ads = offer.watch_total_ads > 0;
      const auto index = std::find(vehicle_ids_.begin(), vehicle_ids_.end(), vehicle);
      // The other fields are read before this test, so an offer without a usable vehicle still has
      // them checked.
      if (vehicle.empty()) continue;
      if (index == vehicle_ids_.end()) {
        r.Fault(at + "/vehicle", "names no vehicle of vehicles.json: " + Quoted(vehicle));
        continue;
      }
      auto& slot = offers[static_cast<std::size_t>(index - vehicle_ids_.begin())];
      if (slot) r.Fault(at + "/vehicle", "is the second offer for " + Quoted(vehicle));
      slot = offer;
    }
    for (std::size_t i = 0; i < offers.size(); ++i) {
      if (!offers[i]) {
        // An empty id was already faulted in vehicles.json, so no missing offer is reported for
        // it.
        if (!vehicle_ids_[i].empty())
          r.Fault("/offers", "holds no offer for " + Quoted(vehicle_ids_[i]));
        continue;
      }
      // A skipped slot would shift the later offers against the vehicles, but every gap goes with
      // a fault in one of the two files, and such a catalogue is not handed out.
      out_.offers.push_back(*offers[i]);
    }
    // The front slot belongs to the first vehicle of vehicles.json, whichever offer comes first in
    // garage.json.
    if (!offers.empty() && offers.front() && offers.front()->starts_locked)
      r.Fault("/offers", "locks the first vehicle, the one a new player drives");
  }

  void Rewards(Reader& r, const Json& doc) {
    if (!r.Object(doc, "", {"days"})) return;
    const Json* list = r.List(doc, "", "days");
    if (list == nullptr) return;
    if (list->empty()) r.Fault("/days", "holds no day");
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string at = "/days/" + std::to_string(i);
      const Json& d = (*list)[i];
      if (!r.Object(d, at, {"day", "caption", "picture", "amount", "sound"})) continue;
      const int day = r.Integer(d, at, "day", 1, 366);
      if (day != 0 && day != static_cast<int>(i) + 1)
        r.Fault(at + "/day", "is day " + std::to_string(day) + " in place " +
                                 std::to_string(i + 1) + ": the days run 1, 2, 3 ... in order");
      day_numbers_.push_back(day);
      RewardDay entry{};
      entry.caption = out_.Keep(r.Text(d, at, "caption"));
      entry.picture = out_.Keep(r.Text(d, at, "picture"));
      entry.amount = r.Integer(d, at, "amount", 1, kMaxAmount);
      const std::string sound = r.Text(d, at, "sound");
      // The sound has to exist in the sound catalogue; the picture's name is only required not to
      // be empty.
      if (!sound.empty() && FindSoundCatalogueEntry(sound) == nullptr)
        r.Fault(at + "/sound", "names no clip of the game's sounds: " + Quoted(sound));
      entry.sound = out_.Keep(sound);
      out_.reward_days.push_back(entry);
    }
  }

  void Feed(Reader& r, const Json& doc) {
    if (!r.Object(doc, "", {"bundle_id", "included_screens", "saved_counters", "backscreen_limit"}))
      return;
    out_.feed.bundle_id = r.Text(doc, "", "bundle_id");
    // Both lists follow one rule, integers from 1 to 5, and keep the file's order. An empty list
    // or a repeated number is accepted.
    for (const auto& [key, out] : {std::pair{"included_screens", &out_.feed.included_screens},
                                   std::pair{"saved_counters", &out_.feed.saved_counters}}) {
      const Json* list = r.List(doc, "", key);
      if (list == nullptr) continue;
      for (std::size_t i = 0; i < list->size(); ++i)
        out->push_back(
            r.Integer((*list)[i], std::string("/") + key + "/" + std::to_string(i), 1, 5));
    }
    // The lower bound is the slot count itself, so the limit can never be smaller than the number
    // of backscreen slots.
    out_.feed.backscreen_limit = r.Integer(doc, "", "backscreen_limit", kBackscreenSlotCount, 20);
  }

  // Warnings only: the content still plays, but old saves may mean other entries.
  void SaveKeys(Reader& r, const Json& doc) {
    if (!r.Object(doc, "", {"note", "vehicles", "days"})) return;
    auto compare = [&](const char* key, const std::vector<std::string>& now, const char* file) {
      const Json* list = r.List(doc, "", key);
      if (list == nullptr) return;
      // Position is what counts. With "a", "b" saved and "b", "a" now, both entries are warned
      // about; a new id added at the end raises nothing.
      for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& saved = (*list)[i];
        // A number is turned into its JSON text, so a saved day 3 becomes "3" and matches the day
        // numbers, which are made into texts below.
        const std::string id = saved.is_string() ? saved.get<std::string>() : saved.dump();
        const auto found = std::find(now.begin(), now.end(), id);
        const std::string at = std::string("/") + key + "/" + std::to_string(i);
        if (found == now.end())
          r.Fault(at,
                  Quoted(id) + " is gone from " + file + ": saves that name entry " +
                      std::to_string(i) + " now mean another or none",
                  true);
        else if (found - now.begin() != static_cast<long>(i))
          r.Fault(at,
                  Quoted(id) + " has moved in " + file + " from entry " + std::to_string(i) +
                      " to " + std::to_string(found - now.begin()) + ": saves that name entry " +
                      std::to_string(i) + " now mean another",
                  true);
      }
    };
    compare("vehicles", vehicle_ids_, "vehicles.json");
    std::vector<std::string> days;
    for (const int d : day_numbers_) days.push_back(std::to_string(d));
    compare("days", days, "rewards.json");
  }

  const Files& files_;
  Catalogue& out_;
  std::vector<ContentFault>& faults_;
  std::map<std::string, std::string> ids_;
  std::vector<std::string> vehicle_ids_;
  std::vector<int> day_numbers_;
};

}  // namespace

// Gives lines such as "missions.json /missions/2/zone: lies outside the city", or "feed.json: is
// missing" when the fault concerns the whole file.
std::string ContentFault::Line() const {
  return file + (pointer.empty() ? "" : " " + pointer) + ": " + (warning ? "warning: " : "") +
         reason;
}

std::span<const std::string_view> CatalogueFileNames() { return kFileNames; }

CatalogueLoad ReadCatalogue(const std::string& folder, std::span<const CatalogueFile> files) {
  Files named{folder, {}};
  // Files are looked up by name from here on; if a name is passed twice, the later text is the one
  // read.
  for (const CatalogueFile& f : files) named.texts[f.name] = f.text;
  auto catalogue = std::make_shared<Catalogue>();
  catalogue->digest = 0xcbf29ce484222325ULL;
  // A 64-bit FNV-1a hash over each file's name, a zero byte and its text. The zero byte keeps name
  // and text apart, so moving a letter from one to the other changes the bytes hashed; its length
  // is given explicitly because a plain literal would end at the zero and be empty.
  for (const CatalogueFile& f : files)
    for (const std::string_view part : {f.name, std::string_view("\0", 1), f.text})
      for (const char c : part)
        catalogue->digest = (catalogue->digest ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  CatalogueLoad load;
  // Entries view copies the catalogue keeps, so the passed files may go once this returns.
  if (CatalogueReader(named, *catalogue, load.faults).Read()) load.catalogue = std::move(catalogue);
  return load;
}

CatalogueLoad LoadCatalogueFolder(const std::string& folder) {
  if (!std::filesystem::is_directory(folder)) {
    CatalogueLoad load;
    load.faults.push_back({folder, "", "is not a folder"});
    return load;
  }
  std::vector<std::string> texts;
  std::vector<CatalogueFile> files;
  // The reserve is needed, not just faster: `files` views the strings in `texts`, and a
  // reallocation would move them and leave views of short strings dangling.
  texts.reserve(std::size(kFileNames));
  for (const std::string_view name : kFileNames) {
    // Binary mode keeps line ends as they are in the file, so the digest covers the exact bytes.
    std::ifstream in(folder + "/" + std::string(name), std::ios::binary);
    // A file that cannot be opened is left out, and Parse then reports it as missing.
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
    files.push_back({name, texts.back()});
  }
  return ReadCatalogue(folder, files);
}

CatalogueLoad LoadShippedCatalogue() { return ReadCatalogue("", ShippedCatalogueFiles()); }

// Tests the place in steps: outside the city, on an east-west street, on a north-south street,
// else inside a block. Only a point on an east-west street gets a column and row, where the column
// is that of the junction at its lower x end.
ZoneStreet StreetOfZone(Vector3 zone) {
  const CityLayout city = CityLayoutOfSize(kAuthoredCityBlocks);
  const float half = city.roadWidth / 2;
  const Vector3 low = JunctionPosition(city, 0, 0);
  const Vector3 high = JunctionPosition(city, city.columns - 1, city.rows - 1);
  ZoneStreet street;
  if (zone.x < low.x - half || zone.x > high.x + half || zone.z < low.z - half ||
      zone.z > high.z + half) {
    street.fault = "lies outside the city";
    return street;
  }
  for (int row = 0; row < city.rows; ++row) {
    // On the street means within half a road width of its middle line: with a road 10 wide, z may
    // differ by up to 5.
    if (std::fabs(zone.z - JunctionPosition(city, 0, row).z) > half) continue;
    for (int column = 0; column + 1 < city.columns; ++column) {
      const float a = JunctionPosition(city, column, row).x;
      if (zone.x < a || zone.x > a + city.spacing) continue;
      // With junctions 100 apart and the nearer one at x 200, x 230 gives 0.3 and passes, while x
      // 210 gives 0.1 and is faulted as too near the junction. Column and row stay set in both
      // cases.
      street = {column, row, (zone.x - a) / city.spacing, {}};
      if (street.along < 0.15f || street.along > 0.85f)
        street.fault = "stands at a junction; keep a zone between 15% and 85% of its street";
      return street;
    }
  }
  // Crossings were caught above as junctions, so this finds the stretches between them. It also
  // catches the strip of half a road width beyond the first and last junction of a row, which lies
  // between no two junctions.
  for (int column = 0; column < city.columns; ++column)
    if (std::fabs(zone.x - JunctionPosition(city, column, 0).x) <= half) {
      street.fault = "stands on a north-south street; zones stand on east-west streets";
      return street;
    }
  street.fault = "lies inside a block of buildings, not on a street";
  return street;
}

}  // namespace police
