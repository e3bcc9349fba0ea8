// The contour tracing against contourpy (matplotlib's contouring): the iso-line vertices and the filled areas of
// three saddle-free fields, made by data/contour_reference.py (the ctest entry contour_reference_csv reruns it).

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ReferenceTable.h"
#include "XG_Contour_Cells.h"

namespace contour_reference_test {

using testsupport::ReadReferenceTable;
using testsupport::ReferenceNumber;

// Checks the cell-by-cell contour tracing against reference tables read from CSV files. SetUp
// loads the fields, levels and vertices afresh for each test, and the pair (field, level) links a
// level to its vertices. Both tests turn a field into a map with MapOf and pass each grid cell to
// Trace_ContourCell. One compares the crossings in field coordinates, the other sums the polygon
// areas in pixels and scales them back to field units.
constexpr char kFolder[] = "tests/graph/contour_balloon/core/data/";
// Pixels per cell edge of the map the areas are measured on (29 cells stay inside the +-32000 pixel range): pixel
// rounding then moves a crossing by at most 1/2048 of its cell edge.
constexpr int32_t kCellPixels = 1024;

struct Field {
  int32_t rows = 0;
  int32_t cols = 0;
  std::vector<double> x, y;
  std::vector<std::vector<double>> z;  // [j][i]
};

struct Level {
  double value = 0.0;
  double area = 0.0;
};

std::map<int, Field> ReadFields() {
  std::map<int, Field> fields;
  const auto rows = ReadReferenceTable(std::string(kFolder) + "contour_fields.csv", ',');
  for (std::size_t r = 1; r < rows.size(); ++r) {
    Field& f = fields[std::stoi(rows[r][0])];
    const auto j = static_cast<std::size_t>(std::stoi(rows[r][1]));
    const auto i = static_cast<std::size_t>(std::stoi(rows[r][2]));
    // The arrays grow to the highest index seen, so the table rows may come in any order; an entry
    // the table lacks stays 0.
    if (f.x.size() <= i) f.x.resize(i + 1);
    if (f.y.size() <= j) f.y.resize(j + 1);
    if (f.z.size() <= j) f.z.resize(j + 1);
    if (f.z[j].size() <= i) f.z[j].resize(i + 1);
    f.x[i] = ReferenceNumber(rows[r][3]);
    f.y[j] = ReferenceNumber(rows[r][4]);
    f.z[j][i] = ReferenceNumber(rows[r][5]);
  }
  for (auto& [n, f] : fields) {
    f.rows = static_cast<int32_t>(f.y.size());
    f.cols = static_cast<int32_t>(f.x.size());
  }
  return fields;
}

// The map of a field with kCellPixels pixels per cell, rows upwards.
TContourMapRec MapOf(const Field& f) {
  // The allocation comes first because Xp and Yp are written by index below, without being resized
  // here.
  TContourMapRec m;
  Alloc_ContourMapRec(m, f.rows, f.cols);
  m.Rows = f.rows;
  m.Cols = f.cols;
  m.z = f.z;
  m.x = f.x;
  m.y = f.y;
  for (int32_t i = 0; i < f.cols; ++i) m.Xp[static_cast<std::size_t>(i)] = i * kCellPixels;
  // Pixel y falls as j rises: with 30 rows, j = 0 lies at 29 * 1024 = 29696 and j = 29 at 0.
  for (int32_t j = 0; j < f.rows; ++j) m.Yp[static_cast<std::size_t>(j)] = (f.rows - 1 - j) * kCellPixels;
  return m;
}

class ContourReference : public ::testing::Test {
 protected:
  void SetUp() override {
    fields = ReadFields();
    const auto levelRows = ReadReferenceTable(std::string(kFolder) + "contour_levels.csv", ',');
    for (std::size_t r = 1; r < levelRows.size(); ++r) {
      levels[{std::stoi(levelRows[r][0]), std::stoi(levelRows[r][1])}] = {ReferenceNumber(levelRows[r][2]),
                                                                          ReferenceNumber(levelRows[r][3])};
    }
    const auto vertexRows = ReadReferenceTable(std::string(kFolder) + "contour_vertices.csv", ',');
    for (std::size_t r = 1; r < vertexRows.size(); ++r) {
      vertices[{std::stoi(vertexRows[r][0]), std::stoi(vertexRows[r][1])}].push_back(
          {ReferenceNumber(vertexRows[r][2]), ReferenceNumber(vertexRows[r][3])});
    }
  }
  std::map<int, Field> fields;
  std::map<std::pair<int, int>, Level> levels;
  std::map<std::pair<int, int>, std::vector<T2Vector>> vertices;
};

TEST_F(ContourReference, CrossingsAreTheIsoLineVertices) {
  // Without these counts, empty tables would let the loop below pass with nothing compared.
  ASSERT_EQ(fields.size(), 3u);
  ASSERT_EQ(levels.size(), 12u);
  for (const auto& [key, level] : levels) {
    SCOPED_TRACE(testing::Message() << "field " << key.first << " level " << key.second);
    const TContourMapRec map = MapOf(fields.at(key.first));
    // Every crossing of every cell, each shared one counted once.
    std::vector<T2Vector> crossings;
    // Neighbouring cells each compute the crossing on their shared edge, so equality is tested
    // with a tolerance rather than bit for bit.
    const auto known = [&crossings](const T2Vector& v) {
      for (const T2Vector& c : crossings) {
        if (std::hypot(c.x - v.x, c.y - v.y) <= 1e-12) return true;
      }
      return false;
    };
    TContourCellPolygon polygon;
    TContourCellRec cell;
    TRect rect;
    for (int32_t j = 0; j + 1 < map.Rows; ++j) {
      for (int32_t i = 0; i + 1 < map.Cols; ++i) {
        // Zero and negative results are both skipped: an untouched or a wholly filled cell has no
        // iso-line through it.
        if (Trace_ContourCell(map, i, j, level.value, polygon, cell, rect) <= 0) continue;
        ASSERT_EQ(cell.Count, 2) << "cell " << i << ", " << j;  // the fields have no saddle
        for (int32_t k = 0; k < cell.Count; ++k) {
          if (!known(cell.Values[static_cast<std::size_t>(k)]))
            crossings.push_back(cell.Values[static_cast<std::size_t>(k)]);
        }
      }
    }
    const std::vector<T2Vector>& expected = vertices.at(key);
    // The equal count catches surplus crossings, which the nearest-point search below would miss
    // because it starts from the expected vertices only.
    ASSERT_EQ(crossings.size(), expected.size());
    for (const T2Vector& v : expected) {
      double nearest = INFINITY;
      for (const T2Vector& c : crossings) nearest = std::min(nearest, std::hypot(c.x - v.x, c.y - v.y));
      EXPECT_LE(nearest, 1e-12) << v.x << ", " << v.y;
    }
  }
}

TEST_F(ContourReference, TracedPolygonsCoverTheFilledArea) {
  for (const auto& [key, level] : levels) {
    SCOPED_TRACE(testing::Message() << "field " << key.first << " level " << key.second);
    const Field& f = fields.at(key.first);
    const TContourMapRec map = MapOf(f);
    double area = 0.0;
    TContourCellPolygon polygon;
    TContourCellRec cell;
    TRect rect;
    for (int32_t j = 0; j + 1 < map.Rows; ++j) {
      for (int32_t i = 0; i + 1 < map.Cols; ++i) {
        const int32_t n = Trace_ContourCell(map, i, j, level.value, polygon, cell, rect);
        if (n == 0) continue;
        // The shoelace sum in pixels; a whole cell is its geometric square (the fill rect adds one pixel).
        double pixels = static_cast<double>(kCellPixels) * kCellPixels;
        // A negative n keeps the full square set above; only a positive n is a vertex count.
        if (n > 0) {
          double twice = 0.0;
          for (int32_t k = 0; k < n; ++k) {
            const TPoint& a = polygon[static_cast<std::size_t>(k)];
            // The modulo joins the last vertex back to the first, closing the polygon.
            const TPoint& b = polygon[static_cast<std::size_t>((k + 1) % n)];
            // Summed as double: three products near 29696 * 29696 already exceed the int32_t
            // range.
            twice += static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
          }
          // The sign of the sum depends only on the direction of travel round the polygon, so it
          // is dropped.
          pixels = std::abs(twice) / 2;
        }
        const auto ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
        // The pixel area becomes a fraction of the cell, then takes the cell's own width and
        // height, so uneven grid spacing is handled: 524288 of 1048576 pixels count as half the
        // cell.
        area += pixels / (static_cast<double>(kCellPixels) * kCellPixels) * (f.x[ui + 1] - f.x[ui]) *
                (f.y[uj + 1] - f.y[uj]);
      }
    }
    // The tolerance is relative, one part in 10000 of the reference area, which leaves room for
    // the crossings being rounded to whole pixels.
    EXPECT_NEAR(area, level.area, 1e-4 * level.area);
  }
}

}  // namespace contour_reference_test
