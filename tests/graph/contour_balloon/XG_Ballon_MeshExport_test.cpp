// The mesh export of a balloon: the base mesh (the 20 faces of the icosahedron at radius 30) against the committed
// golden file, with '.' decimals and CR LF line ends also under a German number locale.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "VantuTestPaths.h"
#include "XG_Ballon_Contour.h"
#include "XG_Ballon_Data.h"
#include "XG_Graph_Settings.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(BallonMeshExport, BaseMeshEqualsTheGoldenFileInAnyLocale) {
  TBallonData data;
  data.Setup_BaseMesh();
  TBallonContours contours;
  contours.Create_BallonPoints(data);
  std::vector<TTriRec> tris;
  contours.Get_Mesh_Triangles(tris, 30.0);
  ASSERT_EQ(tris.size(), 20u);
  std::vector<TMeshTriangle> mesh;
  for (const TTriRec& t : tris) mesh.push_back({t.P1, t.P2, t.P3});

  std::filesystem::create_directories("screenshots");
  const std::string golden =
      ReadAll(std::string(VANTU_SOURCE_DIR) + "/tests/graph/contour_balloon/data/ballon_base_mesh.txt");
  ASSERT_FALSE(golden.empty());
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    SCOPED_TRACE(locale);
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale << " is not installed";
    const std::string file = std::string("screenshots/ballon_base_mesh_") + (locale[0] == 'C' ? "C" : "de") + ".txt";
    const bool saved_ok = SaveToFile_MeshTriangles(file, mesh);
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(saved_ok);
    const std::string text = ReadAll(file);
    EXPECT_EQ(text, golden);
    std::size_t crlf = 0;
    for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++crlf;
    EXPECT_EQ(crlf, 20u);
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), crlf);  // no bare LF
  }
}

}  // namespace
