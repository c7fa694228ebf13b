#pragma once
// Finds the pairs of boxes that overlap without testing all pairs: a uniform grid over square
// cells of the ground plane (the city is flat, so height is left to the exact test). Each box
// goes into every cell it covers; a pair is reported only by the cell that holds the low corner
// of its overlap, so it is reported once. Boxes covering very many cells are kept apart and
// tested against everything.
//
// Rebuilt every step in time linear in the number of cell entries: a counting sort by cell,
// with the cells numbered densely over the occupied area (hashed when that area is sparse).
// Boxes are visited in the cell order of the last build, so from one step to the next the sort
// writes nearly in sequence. An entry holds only its item and cell: the boxes are read from the
// caller's bounds, which stay small enough for the cache where copies per cell would not.
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace police {

class PhysicsBroadPhase {
 public:
  struct Bounds {
    Vector3 lo, hi;
  };

  explicit PhysicsBroadPhase(float cellSize = 8.0f);

  float CellSize() const { return cell_; }
  // Ignored unless finite and above 0; takes effect at the next Build.
  void CellSize(float size);

  // Item i is bounds[i]. Non-finite bounds are left out. The vector is read until the next
  // Build, so it stays as it is until then.
  void Build(const std::vector<Bounds>& bounds);

  // Every overlapping pair once, as First() < Second(), in no particular order.
  void Pairs(std::vector<std::uint64_t>& out) const;
  // Every overlapping pair of an item here (First()) and one of `other` (Second()) once, in no
  // particular order. Walks this grid's cells in order and looks up the same cell there, so two
  // grids of one cell size are read in sequence rather than one query per item.
  void PairsWith(const PhysicsBroadPhase& other, std::vector<std::uint64_t>& out) const;
  // The items overlapping a box, ascending.
  void Query(Bounds box, std::vector<std::uint32_t>& out) const;

  // The items in the cell order of the last build (all of them, the ones in no cell last).
  const std::vector<std::uint32_t>& Order() const { return order_; }

  static std::uint32_t First(std::uint64_t pair) { return static_cast<std::uint32_t>(pair >> 32); }
  static std::uint32_t Second(std::uint64_t pair) { return static_cast<std::uint32_t>(pair); }

 private:
  struct Entry {
    std::uint32_t item;
    std::int32_t x, z;  // the cell
  };
  struct CellRange {
    std::int32_t x0, z0, x1, z1;
  };

  CellRange Cover(const Bounds& b) const;
  std::int32_t CellOf(float v) const;
  std::uint32_t Bucket(std::int32_t x, std::int32_t z) const;
  // The bucket of a cell, false when no entry can be there.
  bool Find(std::int32_t x, std::int32_t z, std::uint32_t& bucket) const;
  static bool SameCell(const Entry& a, const Entry& b) { return a.x == b.x && a.z == b.z; }
  // For two boxes listed in `cell`: whether they overlap and this cell reports them.
  bool ReportsPair(const Entry& cell, const Bounds& a, const Bounds& b) const;
  bool InCells(std::uint32_t item) const { return state_[item] == 0; }
  bool LeftOut(std::uint32_t item) const { return state_[item] == 2; }

  float cell_;
  float inverse_cell_;
  const std::vector<Bounds>* bounds_ = nullptr;
  std::vector<std::uint32_t> large_;
  std::vector<std::uint8_t> state_;  // per item: 0 in cells, 1 large, 2 left out
  std::vector<CellRange> ranges_;
  std::vector<std::uint32_t> order_;  // items in the cell order of the last build
  std::vector<Entry> entries_;        // grouped by bucket
  std::vector<std::uint32_t> bucket_start_;
  // Dense numbering: bucket = (x - x0) * nz + (z - z0); otherwise hashed into mask_ + 1.
  bool dense_ = true;
  std::int32_t x0_ = 0, z0_ = 0, nz_ = 1;
  std::uint32_t mask_ = 0;
};

}  // namespace police
