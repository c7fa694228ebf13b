// The physics system's indexes: the colliders by id and the broad phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/physics_broad_phase.h"
#include "engine/physics_id_table.h"
#include "platform/physics.h"

namespace police {
namespace {

// ---- Colliders by id ----

TEST(PhysicsIdTableTest, KeepsWhatWasInsertedUntilErasedThroughGrowthAndWrapAround) {
  // Ids crowd around the ends of the table, so runs wrap and erasing has to move entries back.
  std::mt19937 rng(3);
  std::vector<Collider> colliders(4);
  std::map<std::uint32_t, Collider*> expected;
  PhysicsIdTable table;
  for (int round = 0; round < 4000; ++round) {
    const std::uint32_t id = 1 + rng() % 8 + (rng() % 2) * 60 + (rng() % 3) * 64;
    Collider* c = &colliders[rng() % colliders.size()];
    if (rng() % 3 == 0) {
      table.Erase(id);
      expected.erase(id);
    } else {
      table.Insert(id, c);
      expected[id] = c;
    }
    if (round == 2000)  // halfway a large batch, so the table grows
      for (std::uint32_t big = 1000; big < 1200; ++big) {
        table.Insert(big, c);
        expected[big] = c;
      }
    for (std::uint32_t probe : {id, id + 1, id + 64, 1u, 60u})
      ASSERT_EQ(table.Find(probe), expected.count(probe) ? expected[probe] : nullptr)
          << "round " << round << " id " << probe;
  }
  for (const auto& [id, c] : expected) EXPECT_EQ(table.Find(id), c) << id;
  EXPECT_EQ(table.Find(0), nullptr);
}

// ---- Broad phase ----

using Boxes = std::vector<PhysicsBroadPhase::Bounds>;

bool BoxesOverlap(const PhysicsBroadPhase::Bounds& a, const PhysicsBroadPhase::Bounds& b) {
  return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y &&
         a.lo.z <= b.hi.z && b.lo.z <= a.hi.z;
}

// Random boxes, one covering the whole map and one exactly on cell lines.
Boxes RandomBoxes(unsigned seed, int count) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> where(-60, 60), size(0.1f, 6), height(0, 3);
  Boxes boxes;
  for (int i = 0; i < count; ++i) {
    const Vector3 lo{where(rng), height(rng), where(rng)};
    boxes.push_back({lo, lo + Vector3{size(rng), size(rng), size(rng)}});
  }
  boxes.push_back({{-100, 0, -100}, {100, 1, 100}});
  boxes.push_back({{-4, 0, -4}, {4, 1, 4}});
  return boxes;
}

TEST(PhysicsBroadPhaseTest, FindsExactlyTheOverlappingPairs) {
  const Boxes boxes = RandomBoxes(7, 600);
  PhysicsBroadPhase broad(4.0f);
  broad.Build(boxes);
  std::vector<std::uint64_t> found;
  broad.Pairs(found);
  std::sort(found.begin(), found.end());

  std::vector<std::uint64_t> expected;
  for (std::uint32_t i = 0; i < boxes.size(); ++i)
    for (std::uint32_t j = i + 1; j < boxes.size(); ++j)
      if (BoxesOverlap(boxes[i], boxes[j])) expected.push_back((std::uint64_t{i} << 32) | j);
  EXPECT_EQ(found, expected);
}

TEST(PhysicsBroadPhaseTest, FindsExactlyTheOverlappingPairsOfTwoGrids) {
  // Same cell size (the cells are matched), another size (each item is queried), and a far
  // sparse set that makes the other grid hash its cells.
  Boxes far = RandomBoxes(9, 50);
  for (std::size_t i = 0; i < far.size(); i += 2) {
    far[i].lo.x += 5000;
    far[i].hi.x += 5000;
  }
  const struct {
    float mine_cell, their_cell;
    Boxes theirs;
  } cases[] = {{4, 4, RandomBoxes(8, 400)}, {4, 3, RandomBoxes(8, 400)}, {4, 4, far}};
  const Boxes mine = RandomBoxes(7, 300);
  for (const auto& c : cases) {
    PhysicsBroadPhase a(c.mine_cell), b(c.their_cell);
    a.Build(mine);
    b.Build(c.theirs);
    std::vector<std::uint64_t> found;
    a.PairsWith(b, found);
    std::sort(found.begin(), found.end());
    std::vector<std::uint64_t> expected;
    for (std::uint32_t i = 0; i < mine.size(); ++i)
      for (std::uint32_t j = 0; j < c.theirs.size(); ++j)
        if (BoxesOverlap(mine[i], c.theirs[j])) expected.push_back((std::uint64_t{i} << 32) | j);
    EXPECT_EQ(found, expected) << "cells " << c.mine_cell << " and " << c.their_cell;
  }
}

}  // namespace
}  // namespace police
