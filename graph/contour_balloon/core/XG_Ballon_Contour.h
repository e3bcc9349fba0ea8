#pragma once

// The contour model of the 3-D balloon view: one contour triangle per mesh triangle with a value at each corner,
// cut into flat coloured band pieces at the contour levels; the pieces' contour edges; the mesh as plain
// triangles; the vertex arrays the view draws from; and the CPU pick of a triangle or a point under a window
// position.  Qt-free: the 3-D window draws all of it through its GL seam.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "W_OpenGL.h"
#include "W_Utils.h"
#include "XG_Ballon_Data.h"
#include "XG_ContourColors.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

// Pick names of the elements: 100000 + data point index for points, 200000 + mesh triangle index for triangles.
inline constexpr int32_t kBallonPickPointBase = 100000;
inline constexpr int32_t kBallonPickTriangleBase = 200000;

class TBallonContourElement {
 public:
  TBallonContourElement(TBallonElementTypes aType, int32_t aIndex) : FElementType(aType), FIndex(aIndex) {}
  virtual ~TBallonContourElement() = default;
  // 100000 + FIndex for a point, 200000 + FIndex for a triangle, 0 otherwise.
  int32_t PickName() const;

  TBallonElementTypes FElementType;
  int32_t FIndex;  // data point index of a point, mesh triangle index of a triangle
};

class TBallonContourPoint : public TBallonContourElement {
 public:
  TBallonContourPoint(int32_t aDataPointIndex, const T3Vector& aCoord)
      : TBallonContourElement(TBallonElementTypes::bel_Point, aDataPointIndex), FCoord(aCoord) {}

  T3Vector FCoord;        // corner direction, rotated by the balloon rotation
  double FValue = 0.0;    // first part of the corner's value in the current Bode type
  bool FIsValid = false;  // set when values are assigned
};

// One flat band piece; FEdge names the edge on a contour line: 0 = P1-P2, 1 = P2-P3, 2 = P3-P1, -1 none.
class TBallonContourObject {
 public:
  TBallonContourObject(const T3Vector& aP1, const T3Vector& aP2, const T3Vector& aP3, int32_t aEdge)
      : FTri{aP1, aP2, aP3}, FEdge(aEdge) {}
  void Set_GLColor(TColor aWinColor);

  TColor FWinColor = 0;
  TGLRGB FGLColor;
  TTriRec FTri;
  int32_t FEdge = -1;
};

class TBallonContourTriangle : public TBallonContourElement {
 public:
  TBallonContourTriangle(int32_t aTriIndex, int32_t aProp, const std::array<TBallonContourPoint*, 3>& aPoints)
      : TBallonContourElement(TBallonElementTypes::bel_Triangle, aTriIndex), FPoints(aPoints), FProp(aProp) {}
  // All three corners carry values.
  bool IsValid() const { return FPoints[0]->FIsValid && FPoints[1]->FIsValid && FPoints[2]->FIsValid; }
  TTriRec Corners() const { return {FPoints[0]->FCoord, FPoints[1]->FCoord, FPoints[2]->FCoord}; }

  std::array<TBallonContourPoint*, 3> FPoints;  // not owned; sorted by value (highest first) by the band split
  std::array<int32_t, 3> FPointIndices{0, 1, 2};
  std::vector<TBallonContourObject> FContours;  // the band pieces
  int32_t FProp;                                // creation mark of the mesh triangle
};

// Band filling and line sharing of one triangle with ascending levels L[0..N-1] and colours K[0..N-1]:
// pieces above the top level in K[N-1], between L[k] and L[k+1] in K[k] (a value on a level counts to the band
// below it when all three corners are equal), and below L[0] in aBkColor without an edge, so the pieces always
// cover the whole triangle.  N = 0, or a corner value that is not finite, gives no pieces.  Exposed for tests
// and benchmarks.
void Ballon_FillTriangleBands(
    TBallonContourTriangle& aTri, const double* L, const TColor* K, int32_t N, TColor aBkColor);
// Removes the edge pair of two pieces of one colour whose edges have both end points in common (either
// orientation, squared distance at most 1e-24).
void Ballon_ShareTriangleLines(std::vector<TBallonContourObject>& aPieces);

// One valid contour triangle in the vertex arrays: its outward unit normal (set when the arrays are convex) and the
// ranges (in vertices) of its band pieces and its contour edges.
struct TBallonDrawTriangle {
  std::array<float, 3> Normal{};
  // The normal's eye z below which the triangle and every triangle sharing a corner with it face away.
  float HiddenBelow = -2.0f;
  uint32_t FillFirst = 0;
  uint32_t FillCount = 0;
  uint32_t LineFirst = 0;
  uint32_t LineCount = 0;
};

// Vertex arrays of the view: three floats per vertex.
struct TBallonDrawArrays {
  std::vector<float> FillVertices;             // three vertices per band piece
  std::vector<float> FillColors;               // RGB per vertex
  std::vector<float> LineVertices;             // two vertices per contour edge
  std::vector<TBallonDrawTriangle> Triangles;  // in the order of the arrays
  // Every triangle valid and covered by its pieces, every mesh edge shared by exactly two of them, the surface convex
  // around Centre (no neighbour's far corner in front of a triangle's plane): the view may then leave out what it
  // cannot show.
  bool ConvexClosed = false;
  T3Vector Centre;
  double InRadius = 0.0;  // the least distance from Centre to a triangle's plane
};

// The picking frame: the square viewport (window pixels, y downwards), the half-size E of the orthographic box
// and the model-view matrix of the view.
struct TBallonPickFrame {
  TRectRec Viewport;
  double Extent = 1.0;
  TOpenGLMatrix4 ModelView{};
};

class TBallonContours {
 public:
  TBallonContours();
  ~TBallonContours();
  TBallonContours(const TBallonContours&) = delete;
  TBallonContours& operator=(const TBallonContours&) = delete;

  void Assign_ContourColor(const TContourColor* Source);
  // ContourError := False, both lists cleared.
  void Reset();
  // At least one contour triangle.
  bool IsValid() const { return !FBallonContourElements.empty(); }

  // Appends three contour points (data point indices aPointIndices, corners aCorners) and one contour triangle
  // (mesh triangle aTriIndex, creation mark aProp) over them.
  void Add_Triangle(int32_t aTriIndex,
                    int32_t aProp,
                    const std::array<int32_t, 3>& aPointIndices,
                    const TTriRec& aCorners);
  // For each mesh triangle in order: its point indices, creation mark and rotated corners (Add_Triangle).
  void Create_BallonPoints(const TBallonData& aBallonData);
  // Every contour point: FValue := the first part of its data point's value in aBodeType, FIsValid := True.
  void Assign_Values(TBodeTypes aBodeType, const TBallonData& aBallonData);

  // Contour levels from the range: for dat_lin, dat_lib and dat_liz up to 100 levels (the overflow flag becomes
  // ContourError), sorted ascending, with the scale's colour k for level k and the scale's colour count set to
  // their number; for other axis types N stays.  BkColor is white in every case.
  void Factury_ContourLevels(const TGraphRangeRec& RE, TContourLevelsRec& ContourLevels);
  // Band filling and line sharing of every triangle with the levels sorted ascending (each level keeps its
  // colour); then the vertex arrays are rebuilt.
  void Factury_Contours(const TContourLevelsRec& ContourLevels);

  // Per contour triangle in order, its corners normalised and scaled to aRadius.
  void Get_Mesh_Triangles(std::vector<TTriRec>& aTriangles, double aRadius) const;

  // The pieces and edges of the valid triangles, built by Factury_Contours.
  const TBallonDrawArrays& DrawArrays() const { return FArrays; }

  // The pick name (200000 + index) of the front triangle under the window position p, or -1.
  int32_t Pick_Triangle(const TBallonPickFrame& aFrame, TPoint p) const;
  // The pick name (100000 + data point index) of the point nearest to p within 2.5 pixels, or -1.
  int32_t Pick_Point(const TBallonPickFrame& aFrame, TPoint p) const;

  bool ContourError() const { return FContourError; }
  const std::vector<std::unique_ptr<TBallonContourTriangle>>& Elements() const { return FBallonContourElements; }
  std::vector<std::unique_ptr<TBallonContourTriangle>>& Elements() { return FBallonContourElements; }
  const std::vector<std::unique_ptr<TBallonContourPoint>>& Points() const { return FPoints; }
  std::vector<std::unique_ptr<TBallonContourPoint>>& Points() { return FPoints; }
  const TContourColor& ContourColor() const { return *FContourColor; }

 private:
  void Rebuild_DrawArrays();
  // ConvexClosed, Centre and InRadius of the arrays from the triangles; orients the normals outward.
  void Analyse_DrawShape();

  std::vector<std::unique_ptr<TBallonContourTriangle>> FBallonContourElements;
  std::vector<std::unique_ptr<TBallonContourPoint>> FPoints;
  std::unique_ptr<TContourColor> FContourColor;
  bool FContourError = false;
  TBallonDrawArrays FArrays;
};

// The window position of a model point in the pick frame (x right, y down, in pixels) and its eye depth (larger
// is nearer to the viewer).
T3Vector Ballon_ProjectToWindow(const TBallonPickFrame& aFrame, const T3Vector& P);
