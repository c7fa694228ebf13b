/*
 * Finds boxes that may touch by sorting them into a uniform grid over x and z; height counts only
 * in the final overlap test. Build lists each ordinary box in the cells it covers, while very
 * large boxes go to a separate list and non-finite ones are left out. Pairs, Query and PairsWith
 * then read that grid. They also read the caller's vector through a kept pointer, so it must stay
 * alive and unchanged until the next Build.
 */
#include "engine/physics_broad_phase.h"

#include <algorithm>
#include <cmath>

namespace police {

namespace {

// Beyond this many cells a box is cheaper to test against every other one.
constexpr std::int64_t kMaxCellsPerItem = 256;
// Cell coordinates are kept within this range (about 8,000 km at 8 m cells).
constexpr float kCellLimit = 1 << 20;

// Boxes that merely touch count as overlapping.
bool Overlap(const PhysicsBroadPhase::Bounds& a, const PhysicsBroadPhase::Bounds& b) {
  return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.z <= b.hi.z && b.lo.z <= a.hi.z &&
         a.lo.y <= b.hi.y && b.lo.y <= a.hi.y;
}

// The first index fills the high half: Pack(3, 7) is 3 * 2^32 + 7. PairOf puts the smaller index
// first, so a pair has one key whichever way it is found.
std::uint64_t Pack(std::uint32_t first, std::uint32_t second) {
  return (static_cast<std::uint64_t>(first) << 32) | second;
}

std::uint64_t PairOf(std::uint32_t a, std::uint32_t b) { return a < b ? Pack(a, b) : Pack(b, a); }

}  // namespace

// The 8 m defaults stay in force when CellSize rejects the argument.
PhysicsBroadPhase::PhysicsBroadPhase(float cellSize) : cell_(8.0f), inverse_cell_(0.125f) {
  CellSize(cellSize);
}

// Entries already built keep the cell numbers of the old size, so a change needs a new Build
// before the next search.
void PhysicsBroadPhase::CellSize(float size) {
  if (!std::isfinite(size) || size <= 0) return;
  cell_ = size;
  inverse_cell_ = 1.0f / size;
}

// With 8 m cells, -3 scales to -0.375 and lands in cell -1, where plain truncation would give 0.
// Coordinates beyond the limit collect in the edge cells. Cover and ReportsPair must both use this
// function, or a pair could be missed at a cell border.
std::int32_t PhysicsBroadPhase::CellOf(float v) const {
  // Truncation of a shifted positive value is floor, without a library call.
  const float c = std::clamp(v * inverse_cell_, -kCellLimit, kCellLimit) + kCellLimit;
  return static_cast<std::int32_t>(c) - static_cast<std::int32_t>(kCellLimit);
}

PhysicsBroadPhase::CellRange PhysicsBroadPhase::Cover(const Bounds& b) const {
  return {CellOf(b.lo.x), CellOf(b.lo.z), CellOf(b.hi.x), CellOf(b.hi.z)};
}

// Dense numbering gives each cell its own bucket, column by column: with x0_ = -2, z0_ = 0 and nz_
// = 5, cell (0, 3) is bucket 2 * 5 + 3 = 13. Hashed numbering can put different cells in one
// bucket, so readers compare cells or overlaps as well.
std::uint32_t PhysicsBroadPhase::Bucket(std::int32_t x, std::int32_t z) const {
  if (dense_)
    return static_cast<std::uint32_t>(x - x0_) * static_cast<std::uint32_t>(nz_) +
           static_cast<std::uint32_t>(z - z0_);
  const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
                            static_cast<std::uint32_t>(z);
  return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
}

// With 8 m cells, boxes spanning x 0 to 20 and 10 to 30 share cells 1 and 2; the larger low edge,
// 10, lies in cell 1, so cell 2 stays silent.
inline bool PhysicsBroadPhase::ReportsPair(const Entry& cell, const Bounds& a,
                                           const Bounds& b) const {
  // Only the cell at the low corner of the overlap reports the pair, so it is reported once.
  return Overlap(a, b) && CellOf(std::max(a.lo.x, b.lo.x)) == cell.x &&
         CellOf(std::max(a.lo.z, b.lo.z)) == cell.z;
}

bool PhysicsBroadPhase::Find(std::int32_t x, std::int32_t z, std::uint32_t& bucket) const {
  if (bucket_start_.empty()) return false;
  // A z past the end would run into the next column, so it is refused here; an x past the end is
  // left to the bucket check below.
  if (dense_ && (x < x0_ || z < z0_ || z >= z0_ + nz_)) return false;
  bucket = Bucket(x, z);
  return bucket + 1 < bucket_start_.size();
}

void PhysicsBroadPhase::Build(const std::vector<Bounds>& bounds) {
  bounds_ = &bounds;
  const std::uint32_t n = static_cast<std::uint32_t>(bounds.size());
  // With an unchanged item count the order left by the last build is reused, which keeps
  // neighbours close in memory while things move little. It must stay a permutation of all the
  // indices.
  if (order_.size() != n) {
    order_.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) order_[i] = i;
  }
  large_.clear();
  // States: 0 is listed in cells, 1 is large, 2 is non-finite and left out; 3 is used only while
  // the order is rebuilt below.
  state_.assign(n, 0);
  ranges_.resize(n);
  std::size_t count = 0;
  CellRange area{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (std::uint32_t i = 0; i < n; ++i) {
    const Bounds& b = bounds[i];
    if (!b.lo.IsFinite() || !b.hi.IsFinite()) {
      state_[i] = 2;
      continue;
    }
    const CellRange r = Cover(b);
    const std::int64_t cells =
        (static_cast<std::int64_t>(r.x1) - r.x0 + 1) * (static_cast<std::int64_t>(r.z1) - r.z0 + 1);
    // 16 by 16 cells is still listed cell by cell; 17 by 16 makes 272 and goes to the large list.
    if (cells > kMaxCellsPerItem) {
      large_.push_back(i);
      state_[i] = 1;
      continue;
    }
    ranges_[i] = r;
    count += static_cast<std::size_t>(cells);
    area = {std::min(area.x0, r.x0), std::min(area.z0, r.z0), std::max(area.x1, r.x1),
            std::max(area.z1, r.z1)};
  }
  // Dense numbering while the occupied area is not much larger than the entries.
  const std::int64_t area_cells = count == 0
                                      ? 1
                                      : (static_cast<std::int64_t>(area.x1) - area.x0 + 1) *
                                            (static_cast<std::int64_t>(area.z1) - area.z0 + 1);
  std::uint32_t buckets;
  // 100 entries allow a dense area of up to 1,424 cells. Beyond that, widely scattered items would
  // waste memory on empty buckets, so hashing takes over.
  dense_ = area_cells <= static_cast<std::int64_t>(4 * count + 1024);
  if (dense_) {
    x0_ = count == 0 ? 0 : area.x0;
    z0_ = count == 0 ? 0 : area.z0;
    nz_ = count == 0 ? 1 : area.z1 - area.z0 + 1;
    buckets = static_cast<std::uint32_t>(area_cells);
  } else {
    // The count must be a power of two for the mask to work; 100 entries give 256 buckets.
    buckets = 16;
    while (buckets < count * 2) buckets <<= 1;
    mask_ = buckets - 1;
  }

  // Counted into each bucket's end, then filled backwards, so the counts become the starts.
  bucket_start_.assign(buckets + 1, 0);
  for (std::uint32_t i : order_) {
    if (state_[i] != 0) continue;
    const CellRange& r = ranges_[i];
    for (std::int32_t x = r.x0; x <= r.x1; ++x)
      for (std::int32_t z = r.z0; z <= r.z1; ++z) ++bucket_start_[Bucket(x, z)];
  }
  // Counts 2, 0, 3 become the ends 2, 2, 5, and the backward fill lowers them to the starts 0, 2,
  // 2. The extra last element stays 5, so bucket b ends where b + 1 starts.
  for (std::uint32_t b = 1; b <= buckets; ++b) bucket_start_[b] += bucket_start_[b - 1];
  entries_.resize(count);
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    const std::uint32_t i = *it;
    if (state_[i] != 0) continue;
    const CellRange& r = ranges_[i];
    for (std::int32_t x = r.x1; x >= r.x0; --x)
      for (std::int32_t z = r.z1; z >= r.z0; --z)
        entries_[--bucket_start_[Bucket(x, z)]] = {i, x, z};
  }
  // Next build visits the items in this cell order.
  std::uint32_t k = 0;
  // An item covering several cells is placed at its first entry only; state 3 marks it as placed.
  for (const Entry& e : entries_)
    if (state_[e.item] == 0) {
      state_[e.item] = 3;
      order_[k++] = e.item;
    }
  // Restores the marked items to 0 and appends the large and left-out ones, which have no entries.
  for (std::uint32_t i = 0; i < n; ++i)
    if (state_[i] == 3) {
      state_[i] = 0;
    } else {
      order_[k++] = i;
    }
}

// Gives each overlapping pair once, in no sorted order; before the first Build the result is
// empty.
void PhysicsBroadPhase::Pairs(std::vector<std::uint64_t>& out) const {
  out.clear();
  if (!bounds_) return;
  const std::vector<Bounds>& bounds = *bounds_;
  for (std::size_t b = 0; b + 1 < bucket_start_.size(); ++b) {
    const std::uint32_t end = bucket_start_[b + 1];
    if (end - bucket_start_[b] < 2) continue;
    for (std::uint32_t i = bucket_start_[b]; i < end; ++i) {
      const Entry& ei = entries_[i];
      const Bounds& bi = bounds[ei.item];
      for (std::uint32_t j = i + 1; j < end; ++j) {
        const Entry& ej = entries_[j];
        // Entries of one item in a shared hash bucket have different cells, so an item is not
        // paired with itself.
        if (SameCell(ei, ej) && ReportsPair(ei, bi, bounds[ej.item]))
          out.push_back(PairOf(ei.item, ej.item));
      }
    }
  }
  for (std::uint32_t big : large_) {
    for (std::uint32_t i = 0; i < bounds.size(); ++i) {
      if (i == big || state_[i] == 2) continue;
      if (state_[i] == 1 && i < big) continue;  // that pair is found from the other side
      if (Overlap(bounds[big], bounds[i])) out.push_back(PairOf(big, i));
    }
  }
}

// Gives the indices of overlapping items in ascending order, without duplicates.
void PhysicsBroadPhase::Query(Bounds box, std::vector<std::uint32_t>& out) const {
  out.clear();
  if (!bounds_ || !box.lo.IsFinite() || !box.hi.IsFinite()) return;
  const std::vector<Bounds>& bounds = *bounds_;
  const CellRange r = Cover(box);
  const std::int64_t cells =
      (static_cast<std::int64_t>(r.x1) - r.x0 + 1) * (static_cast<std::int64_t>(r.z1) - r.z0 + 1);
  // A box covering too many cells is tested against the items directly, which already yields
  // ascending, unique indices.
  if (cells > kMaxCellsPerItem || bucket_start_.empty()) {
    for (std::uint32_t i = 0; i < bounds.size(); ++i)
      if (state_[i] != 2 && Overlap(bounds[i], box)) out.push_back(i);
    return;
  }
  for (std::int32_t x = r.x0; x <= r.x1; ++x)
    for (std::int32_t z = r.z0; z <= r.z1; ++z) {
      std::uint32_t b;
      if (!Find(x, z, b)) continue;
      for (std::uint32_t i = bucket_start_[b]; i < bucket_start_[b + 1]; ++i)
        if (Overlap(bounds[entries_[i].item], box)) out.push_back(entries_[i].item);
    }
  for (std::uint32_t big : large_)
    if (Overlap(bounds[big], box)) out.push_back(big);
  // An item spanning several of the visited cells was added once for each, so the repeats are
  // removed here.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Keys hold this grid's index in the high half and the other's in the low half, unsorted, because
// the two number different items.
void PhysicsBroadPhase::PairsWith(const PhysicsBroadPhase& other,
                                  std::vector<std::uint64_t>& out) const {
  out.clear();
  if (!bounds_ || !other.bounds_) return;
  const std::vector<Bounds>& mine = *bounds_;
  const std::vector<Bounds>& theirs = *other.bounds_;
  // Cells of different sizes cannot be matched by number, so each item is looked up by its box
  // instead.
  if (other.cell_ != cell_) {
    std::vector<std::uint32_t> found;
    for (std::uint32_t i = 0; i < mine.size(); ++i) {
      if (LeftOut(i)) continue;
      other.Query(mine[i], found);
      for (std::uint32_t f : found) out.push_back(Pack(i, f));
    }
    return;
  }
  for (const Entry& e : entries_) {
    std::uint32_t b;
    if (!other.Find(e.x, e.z, b)) continue;
    const std::uint32_t end = other.bucket_start_[b + 1];
    std::uint32_t k = other.bucket_start_[b];
    if (k == end) continue;
    const Bounds be = mine[e.item];
    for (; k < end; ++k) {
      const Entry& f = other.entries_[k];
      if (SameCell(e, f) && ReportsPair(e, be, theirs[f.item])) out.push_back(Pack(e.item, f.item));
    }
  }
  // Large items on either side meet everything; two large ones only from this side.
  for (std::uint32_t big : other.large_)
    for (std::uint32_t i = 0; i < mine.size(); ++i)
      if (!LeftOut(i) && Overlap(mine[i], theirs[big])) out.push_back(Pack(i, big));
  // The other grid's large items are skipped here because the loop above has already paired them
  // with this grid's large ones.
  for (std::uint32_t big : large_)
    for (std::uint32_t f = 0; f < theirs.size(); ++f)
      if (other.InCells(f) && Overlap(mine[big], theirs[f])) out.push_back(Pack(big, f));
}

}  // namespace police
