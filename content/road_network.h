#pragma once
// The city's roads as a graph, for the minimap and for anything that has to find its way:
// junctions (points on the ground) joined by straight roads of a width. All queries work on the
// ground plane and ignore height. A road covers the rectangle around its centre line, half its
// width to each side and half its width past each end, so the roads of a junction cover its
// square. Ties are broken by the lower id, so every answer depends on the graph alone.
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace police {

class RoadNetwork : public Behaviour {
 public:
  struct Junction {
    int id = -1;
    Vector3 position;
  };
  struct Road {
    int a = -1;
    int b = -1;
    // Metres.
    float width = 0;
  };
  // A point on a road's centre line: t runs from 0 at junction a to 1 at junction b.
  struct RoadLocation {
    int road = -1;  // -1: the network has no roads
    float t = 0;
    Vector3 point;
    // Ground distance from the point that was asked about.
    float distance = 0;
  };

  // Replaces the graph with columns x rows junctions `spacing` metres apart, column along x
  // and row along z from `origin`, and a road between each pair of neighbours. Junction ids run
  // row by row; roads run junction by junction, the one towards the next column first.
  void BuildGrid(int columns, int rows, float spacing, float roadWidth, Vector3 origin = {});
  void Clear();
  // Returns the new junction's id.
  int AddJunction(Vector3 position);
  // Returns the new road's id; -1 for an unknown junction, a loop or a width not above 0.
  int AddRoad(int a, int b, float width);

  const std::vector<Junction>& Junctions() const { return junctions_; }
  const std::vector<Road>& Roads() const { return roads_; }
  // The roads that meet at a junction, ascending.
  const std::vector<int>& RoadsAt(int junction) const { return roads_at_[junction]; }
  // The road joining two junctions, -1 when there is none.
  int RoadBetween(int a, int b) const;

  // Grid shape of the last BuildGrid (0 x 0 otherwise), and the id at a grid coordinate, -1
  // outside the grid.
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int JunctionId(int column, int row) const;

  // The point at fraction t (clamped to 0..1) along a road's centre line.
  Vector3 PointOnRoad(int road, float t) const;
  // -1 when there are no junctions.
  int NearestJunction(Vector3 point) const;
  RoadLocation NearestRoadPoint(Vector3 point) const;
  bool IsOnRoad(Vector3 point) const;
  // The shortest way along roads from the road point nearest `from` to the one nearest `to`:
  // those two points with the junctions passed in between. Consecutive points always lie on
  // one road. Empty when the network has no roads or the two are not connected.
  std::vector<Vector3> Route(Vector3 from, Vector3 to) const;

 private:
  std::vector<Junction> junctions_;
  std::vector<Road> roads_;
  std::vector<std::vector<int>> roads_at_;
  int columns_ = 0;
  int rows_ = 0;
};

// Sum of the ground distances between consecutive points.
float RouteLength(const std::vector<Vector3>& route);

}  // namespace police
