#pragma once
// The catalogues a designer edits: missions, vehicles, garage offers, reward days and the
// house-ad feed's settings, read from the JSON files of a content folder (content_files.h).
// MissionCatalogue(), VehicleCatalogue(), VehicleOffers(), RewardCalendar() and the main menu's
// feed settings read the catalogue in use: the one the program chose at start-up, else the
// shipped files compiled into the program.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/crosspromo_slots.h"
#include "content/mission_catalogue.h"
#include "content/reward_calendar.h"
#include "content/vehicle_catalogue.h"

namespace police {

// Its entries view texts it keeps itself, so it is never copied.
struct Catalogue {
  Catalogue() = default;
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  std::vector<MissionEntry> missions;
  std::vector<VehicleEntry> vehicles;
  std::vector<VehicleOffer> offers;  // one per vehicle, in the vehicles' order
  std::vector<RewardDay> reward_days;
  CrossPromoSettings feed;  // its feed_url is left to the program
  // Of the files' names and texts it was read from: a recording names the catalogue by it.
  std::uint64_t digest = 0;

  // A text that lives as long as the catalogue, for an entry to view.
  std::string_view Keep(std::string text) { return texts_.emplace_back(std::move(text)); }

 private:
  std::deque<std::string> texts_;  // a deque never moves what it holds
};

const Catalogue& CatalogueInUse();
// Every scene built after this reads `catalogue`; the program calls it once at start-up, before
// it builds any scene. Null: the shipped catalogue again. Returns the one set before.
std::shared_ptr<const Catalogue> UseCatalogue(std::shared_ptr<const Catalogue> catalogue);

}  // namespace police
