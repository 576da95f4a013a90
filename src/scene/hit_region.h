#pragma once
// Screen polygons of displayed objects, gathered for hit tests and to size
// flattened groups.

#include <array>
#include <vector>

struct CHitPoint {
  float x = 0.0f;
  float y = 0.0f;
};

// A closed quadrilateral: the last corner joins the first.
using CHitPolygon = std::array<CHitPoint, 4>;
using CHitRegionList = std::vector<CHitPolygon>;
