/*
 * Checks the catalogue that is compiled into the program and the function that puts a mission zone
 * on a street. The first test loads the shipped catalogue and compares a few known entries. The
 * second gives StreetOfZone a table of positions and expects a street with the place along it, or
 * the reason for refusing.
 */
#include <gtest/gtest.h>

#include "content/catalogue_files.h"

namespace police {
namespace {

// The copy compiled in is what every scene reads until the program chooses a folder.
TEST(ShippedCatalogue, TheCompiledInCopyReadsWithoutAFault) {
  const CatalogueLoad load = LoadShippedCatalogue();
  ASSERT_FALSE(load.Failed()) << (load.faults.empty() ? "" : load.faults.front().Line());
  EXPECT_TRUE(load.faults.empty()) << load.faults.front().Line();
  // Compares addresses, so both must look into the same list, not into equal copies.
  EXPECT_EQ(&CatalogueInUse().missions.front(), MissionCatalogue().data());
  EXPECT_EQ(load.catalogue->missions.size(), 9u);
  EXPECT_EQ(load.catalogue->offers.size(), static_cast<std::size_t>(kGarageVehicleCount));
  EXPECT_EQ(load.catalogue->offers[3].watch_total_ads, 3);
  EXPECT_TRUE(load.catalogue->offers[3].unlock_on_ads);
  EXPECT_EQ(load.catalogue->missions[4].required_speed_kmh, 100);
}

TEST(ShippedCatalogue, AZoneIsPlacedOnItsStreetOrToldWhyNot) {
  const struct {
    Vector3 zone;
    int column, row;
    float along;
    const char* fault;
  } cases[] = {
      {{-120, 0, -180}, 1, 1, 0.5f, ""},
      {{-150, 0, -176}, 1, 1, 0.25f, ""},
      {{-120, 0, -120}, 0, 0, 0, "lies inside a block of buildings, not on a street"},
      {{-180, 0, -120},
       0,
       0,
       0,
       "stands on a north-south street; zones stand on east-west streets"},
      {{-178, 0, -180},
       0,
       0,
       0,
       "stands at a junction; keep a zone between 15% and 85% of its street"},
      {{400, 0, 0}, 0, 0, 0, "lies outside the city"},
  };
  for (const auto& c : cases) {
    // The first rows show the scale: x = -120 is halfway and x = -150 a quarter, so the street
    // runs 120 units from x = -180. At x = -178 the zone is under 2% along, hence the junction
    // fault.
    const ZoneStreet street = StreetOfZone(c.zone);
    EXPECT_EQ(street.fault, c.fault) << c.zone.x << ", " << c.zone.z;
    // A refused zone has no street, so the zeros in those rows are not compared.
    if (*c.fault != 0) continue;
    EXPECT_EQ(street.column, c.column);
    EXPECT_EQ(street.row, c.row);
    EXPECT_FLOAT_EQ(street.along, c.along);
  }
}

}  // namespace
}  // namespace police
