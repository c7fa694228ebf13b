/*
 * Tests a network of junctions and straight roads, then the city built along such a network. The
 * network tests set nearest points, road membership and routes against values worked out by hand,
 * and check route lengths against a separate all-pairs search. The city tests build a world from a
 * layout and inspect the result: where things stand, what the seed decides, which props are active
 * around the player, and how a car and a helicopter move in it. Road distances are measured on the
 * ground plane, from x and z alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "content/city_builder.h"
#include "content/helicopter_patrol.h"
#include "content/road_network.h"
#include "engine/engine_systems.h"
#include "platform/physics.h"
#include "tests/support/test_world.h"
#include "world/disable_if_far_away.h"
#include "world/flickering_light.h"
#include "world/rotate_heli_wings.h"

namespace police {
namespace {

using testing::TestWorld;

float Ground(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Ground distance from p to the centre line of a road.
float OffCentreLine(const RoadNetwork& net, int road, Vector3 p) {
  // Projects p onto the road and measures from there. The share t is held between 0 and 1, so a
  // point past an end is measured to the junction: for a road from (0, 0) to (100, 0) and p at
  // (120, 5), t is 1.2, becomes 1, and the distance is about 20.6. The road needs a length above
  // zero, as its square is the divisor.
  const Vector3 a = net.Junctions()[net.Roads()[road].a].position;
  const Vector3 b = net.Junctions()[net.Roads()[road].b].position;
  const float lx = b.x - a.x, lz = b.z - a.z;
  const float t = std::clamp(((p.x - a.x) * lx + (p.z - a.z) * lz) / (lx * lx + lz * lz), 0.f, 1.f);
  return Ground(p, a + (b - a) * t);
}

// The shortest road distance between the road points nearest two places, by Floyd-Warshall
// over the junctions: a second opinion on the route search.
float ShortestByRoad(const RoadNetwork& net, Vector3 from, Vector3 to) {
  const auto s = net.NearestRoadPoint(from);
  const auto g = net.NearestRoadPoint(to);
  // On a shared road the way is straight along it, and no junction has to be visited.
  if (s.road == g.road) return Ground(s.point, g.point);
  const std::size_t n = net.Junctions().size();
  const float inf = std::numeric_limits<float>::infinity();
  // Pairs without a road start at infinity, so a gap in the network stays infinite unless a way
  // round is found.
  std::vector<std::vector<float>> d(n, std::vector<float>(n, inf));
  for (std::size_t i = 0; i < n; ++i) d[i][i] = 0;
  // Each road is entered in both directions, since it can be driven either way.
  for (const auto& r : net.Roads())
    d[r.a][r.b] = d[r.b][r.a] =
        Ground(net.Junctions()[r.a].position, net.Junctions()[r.b].position);
  // The middle junction k must be the outermost loop. After its pass, d[i][j] is the shortest way
  // that uses only junctions 0 to k in between, and the next pass builds on that.
  for (std::size_t k = 0; k < n; ++k)
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) d[i][j] = std::min(d[i][j], d[i][k] + d[k][j]);
  // The start can be left by either end of its road and the goal reached by either end of its own,
  // so four sums are compared. Between the middles of two parallel 50 m roads that lie 100 m
  // apart, each good choice gives 25 + 100 + 25 = 150.
  float best = inf;
  for (int a : {net.Roads()[s.road].a, net.Roads()[s.road].b})
    for (int b : {net.Roads()[g.road].a, net.Roads()[g.road].b})
      best = std::min(best, Ground(s.point, net.Junctions()[a].position) + d[a][b] +
                                Ground(net.Junctions()[b].position, g.point));
  return best;
}

// Every leg of the route runs along one road, from its start's to its goal's road point.
void ExpectFollowsRoads(const RoadNetwork& net, const std::vector<Vector3>& route, Vector3 from,
                        Vector3 to, const std::string& what) {
  ASSERT_FALSE(route.empty()) << what;
  EXPECT_LT(Ground(route.front(), net.NearestRoadPoint(from).point), 1e-3f) << what;
  EXPECT_LT(Ground(route.back(), net.NearestRoadPoint(to).point), 1e-3f) << what;
  // Both ends of a leg must lie on the centre line of the same road. As roads are straight, the
  // whole leg then lies on it. A diagonal between two different roads has both ends on roads but
  // no road in common, and fails.
  for (std::size_t i = 1; i < route.size(); ++i) {
    bool onOneRoad = false;
    for (std::size_t r = 0; r < net.Roads().size() && !onOneRoad; ++r)
      onOneRoad = OffCentreLine(net, static_cast<int>(r), route[i - 1]) < 1e-3f &&
                  OffCentreLine(net, static_cast<int>(r), route[i]) < 1e-3f;
    EXPECT_TRUE(onOneRoad) << what << ": leg " << i << " leaves the roads";
  }
}

// 3 x 3 junctions 100 m apart from the origin; roads 10 m wide. Road ids: 0: 0-1, 1: 0-3,
// 2: 1-2, 3: 1-4, 4: 2-5, 5: 3-4, 6: 3-6, 7: 4-5, 8: 4-7, 9: 5-8, 10: 6-7, 11: 7-8.
RoadNetwork SmallGrid() {
  RoadNetwork net;
  net.BuildGrid(3, 3, 100, 10);
  return net;
}

TEST(RoadNetworkTest, NearestJunctionAndRoadPoint) {
  const RoadNetwork net = SmallGrid();
  // Three rows of two roads and three columns of two make 12.
  ASSERT_EQ(net.Roads().size(), 12u);
  struct Case {
    Vector3 at;
    int junction, road;
    Vector3 point;
  };
  // In the second case road 3 is 30 m away and road 0 is 40 m. In the third, junctions 3 and 6 are
  // both about 58.3 m away. In the fourth the nearest point is the corner itself, about 70.7 m off
  // on the ground, with the height of 7 left out.
  const Case cases[] = {
      {{10, 0, 5}, 0, 0, {10, 0, 0}},
      {{70, 0, 40}, 1, 3, {100, 0, 40}},       // nearer road 3 than road 0
      {{-30, 0, 150}, 3, 6, {0, 0, 150}},      // equally far from 3 and 6: the lower id
      {{250, 7, 250}, 8, 9, {200, 0, 200}},    // outside, at a corner shared by roads 9 and 11
      {{140, -3, 199}, 7, 11, {140, 0, 200}},  // height plays no part
  };
  for (const Case& c : cases) {
    EXPECT_EQ(net.NearestJunction(c.at), c.junction) << c.at.x << "," << c.at.z;
    const auto hit = net.NearestRoadPoint(c.at);
    EXPECT_EQ(hit.road, c.road) << c.at.x << "," << c.at.z;
    EXPECT_LT(Distance(hit.point, c.point), 1e-3f) << c.at.x << "," << c.at.z;
    EXPECT_NEAR(hit.distance, Ground(c.at, c.point), 1e-3f);
  }
  // An empty network answers with -1 for both searches.
  EXPECT_EQ(RoadNetwork().NearestJunction({1, 0, 1}), -1);
  EXPECT_EQ(RoadNetwork().NearestRoadPoint({1, 0, 1}).road, -1);
}

TEST(RoadNetworkTest, OnRoadWithinHalfTheWidthAndOverTheJunctionSquare) {
  const RoadNetwork net = SmallGrid();
  struct Case {
    Vector3 at;
    bool onRoad;
  };
  // Half the width is 5 m and the edge itself counts: z = 5 is on the road, -5.05 is not. The
  // point (-5, -5) is about 7.07 m from its junction and still on the road, so a junction is
  // covered as a square and not as a circle. Height is ignored, as the point 40 m up shows.
  const Case cases[] = {
      {{50, 0, 0}, true},   {{50, 0, 5}, true},      {{50, 0, -5.05f}, false},
      {{-5, 0, -5}, true},  {{-5.05f, 0, 0}, false}, {{205, 0, 205}, true},
      {{50, 0, 50}, false}, {{150, 0, 94}, false},   {{100, 0, 106}, true},
      {{50, 40, 0}, true},  {{94.9f, 0, 50}, false}, {{95, 0, 50}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(net.IsOnRoad(c.at), c.onRoad) << c.at.x << "," << c.at.y << "," << c.at.z;
}

TEST(RoadNetworkTest, RouteFollowsRoadsAndIsTheShortest) {
  RoadNetwork net;
  // The origin is shifted so that mistakes which cancel out at zero show up. Junctions lie at x =
  // -20, 30, 80, 130 and z = 10, 60, 110, 160.
  net.BuildGrid(4, 4, 50, 8, {-20, 0, 10});
  struct Case {
    Vector3 from, to;
    float length;  // below 0: only the second opinion
  };
  // In the last case the start snaps to (80, 30) and the goal to (30, 55). Junction (30, 10) is
  // reached first, after 70 m, but has 45 m still to go, 115 in all. Junction (30, 60) is reached
  // after 80 m with only 5 m left, 85 in all. A search that stopped at the first end it reached
  // would return 115.
  const Case cases[] = {
      // Mid-road to mid-road on parallel roads: a detour through a junction, not a diagonal.
      {{5, 0, 8}, {5, 0, 112}, 150},
      {{-40, 0, 0}, {200, 0, 200}, 300},  // corner to corner, both outside the city
      {{30, 0, 36}, {33, 0, 140}, -1},
      {{110, 0, 60}, {-10, 0, 140}, -1},
      {{12, 0, 61}, {88, 0, 59}, -1},
      {{5, 0, 10}, {60, 0, 10}, 55},  // along one road and on past its junction
      // The goal's nearer road end is not the one reached first.
      {{82, 0, 30}, {28, 0, 55}, 85},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.from.x) + "," + std::to_string(c.from.z) + " to " +
                             std::to_string(c.to.x) + "," + std::to_string(c.to.z);
    const std::vector<Vector3> route = net.Route(c.from, c.to);
    ExpectFollowsRoads(net, route, c.from, c.to, what);
    EXPECT_NEAR(RouteLength(route), ShortestByRoad(net, c.from, c.to), 1e-2f) << what;
    if (c.length >= 0) {
      EXPECT_NEAR(RouteLength(route), c.length, 1e-2f) << what;
    }
  }
}

TEST(RoadNetworkTest, RouteGoesRoundAMissingRoadAndNotAcrossAGap) {
  // A 3 x 3 grid without the road from 0 to 1 and with 8 cut off from everything.
  RoadNetwork net;
  // Junctions are numbered row by row, so the id is row * 3 + column and the road list below can
  // name them.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      net.AddJunction({static_cast<float>(column) * 100, 0, static_cast<float>(row) * 100});
  const int roads[][2] = {{0, 3}, {1, 2}, {1, 4}, {2, 5}, {3, 4}, {3, 6}, {4, 5}, {4, 7}, {6, 7}};
  for (const auto& r : roads) ASSERT_GE(net.AddRoad(r[0], r[1], 10), 0);
  // A road from a junction to itself and a road to an id that does not exist are both refused; the
  // valid ids here are 0 to 8.
  EXPECT_EQ(net.AddRoad(0, 0, 10), -1);
  EXPECT_EQ(net.AddRoad(0, 9, 10), -1);

  // With no road from 0 to 1, the two places snap to junctions 0 and 1 themselves. They are only
  // 100 m apart, but the way leads down, across and up again.
  const std::vector<Vector3> around = net.Route({2, 0, -3}, {98, 0, -3});
  ExpectFollowsRoads(net, around, {2, 0, -3}, {98, 0, -3}, "around");
  EXPECT_NEAR(RouteLength(around), 300, 1e-2f);  // 0, 3, 4, 1

  // Junction 8 needs a road of its own, or the goal would snap to a road of the main part and a
  // route would be found. This one runs from (200, 200) to (300, 300) and is the nearest to the
  // goal, yet no road joins it to the rest.
  const int island = net.AddRoad(8, net.AddJunction({300, 0, 300}), 10);
  ASSERT_GE(island, 0);
  EXPECT_TRUE(net.Route({0, 0, 10}, {250, 0, 300}).empty());
  EXPECT_TRUE(RoadNetwork().Route({0, 0, 0}, {10, 0, 0}).empty());
}

TEST(RoadNetworkTest, RouteTakesTheShortWayEvenWhenTheLongOneIsFoundFirst) {
  // From A the long road to T is seen before the three short ones through Y and Z.
  RoadNetwork net;
  // X is 10 m from A and Y is 12 m, so X is looked at first and offers T at 10 + 33.5 = 43.5 m.
  // The way through Y and Z takes 12 + 10 + 10 = 32 m, so the search must replace a distance it
  // already holds for T.
  const int a = net.AddJunction({0, 0, 0});
  const int x = net.AddJunction({10, 0, 0});
  const int y = net.AddJunction({0, 0, 12});
  const int z = net.AddJunction({0, 0, 22});
  const int t = net.AddJunction({0, 0, 32});
  net.AddRoad(a, x, 4);
  net.AddRoad(a, y, 4);
  net.AddRoad(x, t, 4);
  net.AddRoad(y, z, 4);
  net.AddRoad(z, t, 4);
  const std::vector<Vector3> route = net.Route({0, 0, 0}, {0, 0, 32});
  ExpectFollowsRoads(net, route, {0, 0, 0}, {0, 0, 32}, "short way");
  EXPECT_NEAR(RouteLength(route), 32, 1e-3f);
  // Start and goal snap to A and T, so a count of 4 also shows that neither is listed twice.
  EXPECT_EQ(route.size(), 4u);  // A, Y, Z, T
}

TEST(RoadNetworkTest, PlacementHelpersPutAVehicleInTheRightLane) {
  RoadNetwork net;
  net.BuildGrid(3, 3, 100, 12);
  const int pairs[][2] = {{0, 1}, {1, 0}, {4, 7}, {7, 4}};
  // Each road is taken in both directions. The offset of 3 m goes to the right of the heading, so
  // the two directions get spots on opposite sides of the centre line, 6 m apart.
  for (const auto& p : pairs) {
    const Vector3 spot = RoadPoint(net, p[0], p[1], 0.5f, 3);
    const Quaternion heading = RoadHeading(net, p[0], p[1]);
    const Vector3 middle =
        Lerp(net.Junctions()[p[0]].position, net.Junctions()[p[1]].position, .5f);
    EXPECT_TRUE(net.IsOnRoad(spot));
    EXPECT_LT(Distance(spot, middle + heading * Vector3::Right() * 3), 1e-3f) << p[0] << p[1];
    const Vector3 ahead = heading * Vector3::Forward();
    // Ten metres on from the middle of a 100 m road is a share of 0.6. Without a side offset the
    // helper gives a point on the centre line.
    EXPECT_LT(Distance(middle + ahead * 10, RoadPoint(net, p[0], p[1], 0.6f)), 1e-3f);
  }
}

// ---- The city ----

CityLayout SmallLayout() {
  CityLayout layout;
  layout.columns = 3;
  layout.rows = 3;
  layout.spacing = 100;
  layout.roadWidth = 10;
  layout.propCount = 150;
  layout.activationRadius = 90;
  layout.seed = 7;
  return layout;
}

// Members are initialised in the order they are declared, so the world, its systems and the two
// objects exist before the constructor's body builds the city from them.
struct City {
  explicit City(const CityLayout& layout, std::uint64_t worldSeed = 1234) : tw({}, worldSeed) {
    objects = BuildCity(tw.world, envirnment, Handle<SceneObject>(player), layout);
  }

  TestWorld tw;
  EngineSystems systems{tw.world};
  SceneObject& envirnment = tw.Object("Envirnment");
  SceneObject& player = tw.Object("Player");
  CityObjects objects;
};

TEST(CityTest, NothingStandsOnARoad) {
  const CityLayout layout;
  City city(layout);
  const RoadNetwork& net = *city.objects.roadNetwork;
  // Six by six junctions give 2 * 6 * 5 = 60 roads, and corners at -300 and 300 put neighbours 120
  // m apart.
  EXPECT_EQ(net.Junctions().size(), 36u);
  EXPECT_EQ(net.Roads().size(), 60u);
  EXPECT_LT(Distance(net.Junctions().front().position, {-300, 0, -300}), 1e-3f);
  EXPECT_LT(Distance(net.Junctions().back().position, {300, 0, 300}), 1e-3f);
  EXPECT_NEAR(static_cast<double>(city.objects.props.size()), 3000, 30);

  // Roads are axis-aligned here: their ground rectangles, widened by half a width.
  struct Rect {
    float x0, z0, x1, z1;
  };
  std::vector<Rect> roads;
  for (const auto& r : net.Roads()) {
    const Vector3 a = net.Junctions()[r.a].position, b = net.Junctions()[r.b].position;
    // The half width is added at the ends too, so the rectangles also cover the junction squares.
    const float h = r.width / 2;
    roads.push_back({std::min(a.x, b.x) - h, std::min(a.z, b.z) - h, std::max(a.x, b.x) + h,
                     std::max(a.z, b.z) + h});
  }
  // The comparisons are strict, so a prop that just touches the edge of a road does not count as
  // standing on it.
  const auto onRoad = [&roads](const Rect& f) {
    return std::any_of(roads.begin(), roads.end(), [&f](const Rect& r) {
      return f.x0 < r.x1 && r.x0 < f.x1 && f.z0 < r.z1 && r.z0 < f.z1;
    });
  };
  std::vector<Rect> buildings;
  int kinds[4] = {};
  for (const Handle<SceneObject>& handle : city.objects.props) {
    const SceneObject& prop = *handle;
    const Vector3 p = prop.Position();
    EXPECT_NE(prop.Component<DisableIfFarAway>(), nullptr) << prop.Name();
    // A collider is what marks a prop as a building here; the other kinds are told apart by the
    // start of their names.
    if (const Collider* box = prop.Component<Collider>()) {
      ++kinds[0];
      EXPECT_EQ(prop.Name().rfind("Building", 0), 0u) << prop.Name();
      EXPECT_FALSE(box->IsTrigger());
      EXPECT_GT(box->Size().y, 5.0f);
      EXPECT_NEAR(box->Centre().y, box->Size().y / 2, 1e-3f) << "stands on the ground";
      const Rect f{p.x - box->Size().x / 2, p.z - box->Size().z / 2, p.x + box->Size().x / 2,
                   p.z + box->Size().z / 2};
      EXPECT_FALSE(onRoad(f)) << prop.Name();
      // Each building is compared with those already in the list, which covers each pair once.
      for (const Rect& other : buildings)
        EXPECT_FALSE(f.x0 < other.x1 && other.x0 < f.x1 && f.z0 < other.z1 && other.z0 < f.z1)
            << prop.Name() << " overlaps another building";
      buildings.push_back(f);
    } else {
      kinds[prop.Name().rfind("Tree", 0) == 0 ? 1 : prop.Name().rfind("Bench", 0) == 0 ? 2 : 3]++;
      // Props without a collider have no size to read, so a square of 1 m around them has to be
      // clear of the roads.
      EXPECT_FALSE(onRoad({p.x - 0.5f, p.z - 0.5f, p.x + 0.5f, p.z + 0.5f})) << prop.Name();
    }
  }
  for (int n : kinds) EXPECT_GT(n, 50);  // buildings, trees, benches and lamp posts all there
  for (const Handle<SceneObject>& handle : city.objects.props) {
    // This needs a second pass, since a building may come later in the list than the tree or bench
    // it would enclose.
    if (handle->Component<Collider>()) continue;
    const Vector3 p = handle->Position();
    for (const Rect& b : buildings)
      EXPECT_FALSE(p.x > b.x0 && p.x < b.x1 && p.z > b.z0 && p.z < b.z1)
          << handle->Name() << " stands in a building";
  }
  ASSERT_EQ(city.objects.streetLights.size(), 36u);
  for (const Handle<Light>& light : city.objects.streetLights) {
    EXPECT_FALSE(net.IsOnRoad(light->Object().Position())) << light->Object().Name();
    EXPECT_NE(light->Object().Component<FlickeringLight>(), nullptr);
  }
}

TEST(CityTest, SameSeedSameCityOtherSeedAnotherOne) {
  const CityLayout layout;
  CityLayout other = layout;
  other.seed = layout.seed + 1;
  // All three worlds have the world seed 1234, so only the layout's seed can make the third city
  // differ.
  City a(layout), b(layout), c(other);
  ASSERT_EQ(a.objects.props.size(), b.objects.props.size());
  int moved = 0;
  // Positions, rotations and sizes are compared exactly, without a tolerance: equal seeds must
  // give identical values, in the same order.
  for (std::size_t i = 0; i < a.objects.props.size(); ++i) {
    const SceneObject& pa = *a.objects.props[i];
    const SceneObject& pb = *b.objects.props[i];
    ASSERT_EQ(pa.Name(), pb.Name());
    ASSERT_EQ(pa.Position(), pb.Position()) << pa.Name();
    ASSERT_EQ(pa.Rotation().EulerAngles(), pb.Rotation().EulerAngles()) << pa.Name();
    ASSERT_EQ(pa.LocalScale(), pb.LocalScale()) << pa.Name();
    const Collider* ca = pa.Component<Collider>();
    ASSERT_EQ(ca == nullptr, pb.Component<Collider>() == nullptr);
    if (ca) {
      ASSERT_EQ(ca->Size(), pb.Component<Collider>()->Size()) << pa.Name();
    }
    // The other seed may give a different number of props, hence the bound on i. More than half
    // must have moved, so a seed that shifts only a few props is not enough.
    if (i < c.objects.props.size() && c.objects.props[i]->Position() != pa.Position()) ++moved;
  }
  for (std::size_t i = 0; i < a.objects.streetLights.size(); ++i) {
    const auto* fa = a.objects.streetLights[i]->Object().Component<FlickeringLight>();
    const auto* fb = b.objects.streetLights[i]->Object().Component<FlickeringLight>();
    EXPECT_EQ(fa->waveform, fb->waveform);
    EXPECT_EQ(fa->frequency, fb->frequency);
    EXPECT_EQ(fa->phase, fb->phase);
  }
  EXPECT_GT(moved, static_cast<int>(a.objects.props.size()) / 2);
}

TEST(CityTest, TheGamesRandomSequenceIsLeftAlone) {
  City city(CityLayout{}, 99);
  city.tw.Frames(30);  // the street lights flicker
  // A new generator with the world's seed gives the number the world's own must give next. They
  // agree only if neither building the city nor 30 frames of play has drawn from the world's
  // sequence, so city code must take its random numbers elsewhere.
  Random fresh(99);
  EXPECT_EQ(city.tw.random.Next(), fresh.Next());
}

TEST(CityTest, EveryPropRegistersWithTheActivatorOnce) {
  City city(SmallLayout());
  ItemActivator& activator = *city.objects.itemActivator;
  EXPECT_EQ(activator.Object().Name(), "ItemActivator");
  EXPECT_EQ(activator.player, &city.player);
  EXPECT_EQ(city.tw.world.FindSingle<ItemActivator>(), &activator);
  city.tw.Seconds(0.3);
  std::vector<const SceneObject*> registered;
  // An entry may be in either list at this moment, so both are gathered before counting.
  for (const auto* list : {&activator.activatorItems, &activator.addList})
    for (const ActivatorItem& entry : *list) registered.push_back(entry.item.Get());
  // Sorting brings duplicates side by side for adjacent_find, and binary_search below relies on
  // the same order.
  std::sort(registered.begin(), registered.end());
  EXPECT_EQ(std::adjacent_find(registered.begin(), registered.end()), registered.end());
  ASSERT_GT(city.objects.props.size(), 100u);
  for (const Handle<SceneObject>& prop : city.objects.props)
    EXPECT_TRUE(std::binary_search(registered.begin(), registered.end(), prop.Get()))
        << prop->Name() << " never registered";
}

TEST(CityTest, FarPropsGoOffAndNearOnesStayOnWhereverThePlayerGoes) {
  const CityLayout layout = SmallLayout();
  City city(layout);
  const float radius = static_cast<float>(layout.activationRadius);
  // Allows one frame for each prop and 60 to spare, so the activator may take its items one at a
  // time and still get round the list.
  const int walk = static_cast<int>(city.objects.props.size()) + 60;
  // The two corners are about 283 m apart, more than twice the radius of 90. No prop is near both,
  // so those switched on at the first corner must go off at the second, and others must come back
  // on.
  for (Vector3 at : {JunctionPosition(layout, 0, 0), JunctionPosition(layout, 2, 2)}) {
    city.player.Position(at);
    city.tw.Frames(walk);
    int on = 0, off = 0;
    for (const Handle<SceneObject>& prop : city.objects.props) {
      const float d = Distance(prop->Position(), at);
      // Props within half a metre of the radius are left out, as rounding could decide them either
      // way.
      if (std::abs(d - radius) < 0.5f) continue;
      EXPECT_EQ(prop->IsActive(), d < radius) << prop->Name() << " at " << d << " m";
      (prop->IsActive() ? on : off)++;
    }
    EXPECT_GT(on, 10);
    EXPECT_GT(off, 10);
  }
}

TEST(CityTest, ABuildingStopsACar) {
  const CityLayout layout = SmallLayout();
  City city(layout);
  city.tw.Frames(1);
  // The southernmost building: only the road lies south of it.
  const SceneObject* building = nullptr;
  float face = std::numeric_limits<float>::infinity();
  // The south face is the middle's z less half the depth, and the smallest one wins.
  for (const Handle<SceneObject>& prop : city.objects.props)
    if (const Collider* box = prop->Component<Collider>())
      if (prop->Position().z - box->Size().z / 2 < face) {
        face = prop->Position().z - box->Size().z / 2;
        building = prop.Get();
      }
  ASSERT_NE(building, nullptr);
  // A car on the road south of it, driving north into it.
  SceneObject& car = city.tw.Object("Car");
  car.Position({building->Position().x, 0, JunctionPosition(layout, 0, 0).z});
  // The box is 4 m long and centred on the car, so the nose is 2 m ahead of its position. Raising
  // it by half its height puts its underside on the ground.
  car.Add<Collider>().Box({2, 1.5f, 4}, {0, 0.75f, 0});
  RigidBody& body = car.Add<RigidBody>();
  body.Mass(1200);
  body.Velocity({0, 0, 15});
  // Props further than 90 m from the activator's player are switched off. It has to follow the
  // car, or the building could be inactive when the car arrives.
  city.objects.itemActivator->player = car;
  // At 15 m/s a free car would cover 45 m in this time.
  city.tw.Seconds(3);
  // The nose may enter the wall by at most 5 cm, which leaves the solver a little slack.
  EXPECT_LE(car.Position().z, face - 2 + 0.05f);
  EXPECT_NEAR(body.Velocity().z, 0, 0.1f);
}

TEST(CityTest, HelicopterCirclesOverTheCityWithItsRotorsTurning) {
  const CityLayout layout = SmallLayout();
  City city(layout);
  SceneObject& heli = *city.objects.helicopter;
  const HelicopterPatrol& patrol = *heli.Component<HelicopterPatrol>();
  const RotateHeliWings* rotors[2] = {nullptr, nullptr};
  // MoveRight tells the two rotors apart: the tail rotor goes to index 1 and the main one to 0.
  // The assertion after the loop makes sure both places were filled.
  for (const RotateHeliWings* r : heli.ComponentsInDescendants<RotateHeliWings>())
    rotors[r->MoveRight ? 1 : 0] = r;
  ASSERT_TRUE(rotors[0] && rotors[1]);
  const Quaternion mainAt = rotors[0]->Object().LocalRotation();
  const Quaternion tailAt = rotors[1]->Object().LocalRotation();
  const Vector3 start = heli.Position();
  city.tw.Frames(3);
  EXPECT_GT(AngleBetween(rotors[0]->Object().LocalRotation(), mainAt), 1.0f);
  EXPECT_GT(AngleBetween(rotors[1]->Object().LocalRotation(), tailAt), 1.0f);

  city.tw.Seconds(5);
  // The line from start to now is a chord, and the nose on the circle turns from it by half the
  // arc flown. A dot product above 0.9 of the distance allows about 26 degrees, so the arc in
  // these five seconds must stay below about 52.
  const Vector3 now = heli.Position();
  EXPECT_NEAR(Ground(now, layout.centre), layout.helicopterRadius, 0.05f);
  EXPECT_NEAR(now.y, layout.helicopterAltitude, 1e-3f);
  // The three frames run earlier turned the helicopter too; the tolerance takes them up.
  EXPECT_NEAR(patrol.angle, 5 * layout.helicopterSpeed, 1.0f);
  // Nose along the circle: towards where it goes next.
  EXPECT_GT(Dot(heli.Forward(), now - start), 0.9f * Distance(now, start));
  // Without this component the helicopter is not switched off when the player is far away.
  EXPECT_EQ(heli.Component<DisableIfFarAway>(), nullptr);
}

}  // namespace
}  // namespace police
