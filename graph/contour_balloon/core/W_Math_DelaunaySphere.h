#pragma once

// TDelaunaySphere: a Delaunay triangulation of directions on the unit sphere.  The balloon data feed it the mean
// directions of their data points, ask for the mesh and copy its triangles (three point indices and a creation mark
// each).
//
// The construction is incremental: a regular icosahedron is the starting mesh (its twelve vertices are the base
// points); every data point is inserted by removing the triangles whose circumcircle holds it - the connected
// region of such triangles around the triangle that contains the point, so the hole is one disc - and closing the
// hole with a fan of new triangles; at the end each base point is either removed (its hole filled by ear clipping)
// or kept as a lonely point where no data lies within 20 degrees.  Point location walks the mesh and the hole
// grows across shared edges, so an insertion costs in proportion to the hole, not to the mesh; the triangle list
// and its order are those of testing every triangle for every point with the same hole rule.
//
// Indices: data points 0 .. NumOrgPoints - 1 in the order they were added, then the lonely points NumOrgPoints ..
// NumOrgPoints + NumLonelyPoints - 1 (base points in ascending order).  A finished mesh refers to no other index and
// every triangle faces outward (non-negative triple product).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "W_Utils.h"

// One triangle of the working mesh.
struct TDelaunaySphereTriRefRec {
  int32_t Index1 = 0;
  int32_t Index2 = 0;
  int32_t Index3 = 0;
  // Unit normal (P2 - P1) x (P3 - P1) of the corners' plane: the centre of the circumcircle on the sphere for
  // corners counter-clockwise seen from outside; the zero vector for a degenerate triangle.
  T3Vector Circumcenter;
  // Angular radius of the circumcircle in radians; 0 for a degenerate triangle.
  double Circummetric = 0.0;
  // Creation mark: 1 face of the starting icosahedron, 2 made by inserting a data point, 3 made while filling the
  // hole of a removed base point; negated when the triple product was not positive at creation.
  int32_t Prop = 0;
};
using TDelaunaySphereTriRefVector = std::vector<TDelaunaySphereTriRefRec>;

enum TDelaunaySphereStatus : int32_t {
  dss_Ok,
  dss_TriangleOverflow,  // the mesh would exceed MaxTriangles
  // The edge list of a removed base point's hole overflowed.  Kept for the callers' texts: the list is sized to the
  // hole (not to twice the number of data points, which failed balloons of one or two directions), so it does not
  // occur.
  dss_EdgeListOverflow,
  dss_Failed,  // any other failure (memory)
};

inline constexpr char kDelaunayTriangleOverflowText[] = "Over-flow in spherical triangulisation (313)";
inline constexpr char kDelaunayEdgeListOverflowText[] = "Over-flow in spherical triangulisation (edge list)";
inline constexpr int32_t kDelaunayDefaultMaxTriangles = 200000;
inline constexpr double kDelaunayDefaultMinDistance = 0.01;

// Circumcircle data and creation mark of the triangle (i1, i2, i3) of aPoints with mark aMark (shared with the
// reference triangulation of the tests, so both compute every circle the same way).
TDelaunaySphereTriRefRec DelaunaySphere_MakeTri(
    const T3VectorVector& aPoints, int32_t i1, int32_t i2, int32_t i3, int32_t aMark);
// True when aP lies outside the triangle's circumcircle: the metric is not near zero and the angle between the
// circumcentre and aP is strictly greater than it.  A degenerate triangle never has a point outside.
bool DelaunaySphere_IsOutside(const TDelaunaySphereTriRefRec& aTri, const T3Vector& aP);

class TDelaunaySphere {
 public:
  TDelaunaySphere();

  // All counts 0, points and mesh emptied.
  void Reset();
  // The mesh emptied; the points stay.
  void ClearMesh();
  // Adds a data point normalised to length 1 and returns its index; -1 (nothing added) when MinAllowedDistance > 0
  // and aCoord, as passed, lies closer than that to an earlier data point, or when aCoord is not finite or has no
  // length.  aPointIndex is the caller's number for the point and is not used.
  int32_t AddPoint(const T3Vector& aCoord, int32_t aPointIndex = 0);
  // The first data point (lowest index) closer than MinAllowedDistance to aCoord, -1 when there is none: the point
  // that made AddPoint reject aCoord.
  int32_t Find_CoincidentPoint(const T3Vector& aCoord) const;
  // Appends the points normalised to length 1 without the distance test (points without length are stored as
  // given).  aOrgPointIndices is not used.
  void AddPoints(int32_t aNumPoints, const T3Vector* aPoints, const int32_t* aOrgPointIndices = nullptr);
  // Builds the mesh of the points added so far.  On a failure the mesh is left empty and the status and
  // ErrorText tell why; the points stay, so it may run again (it always starts from the data points alone).
  TDelaunaySphereStatus GenerateMesh();
  TDelaunaySphereStatus Status() const { return FStatus; }
  // "" after a successful mesh, else the message of the failure.
  const std::string& ErrorText() const { return FErrorText; }

  // The corner coordinates of triangle aIndex (0 <= aIndex < NumTriangles, else EMTSystem).
  TTriRec Get_Tri(int32_t aIndex) const;
  // Writes Index1..Index3 and Prop of every triangle in mesh order; aTriPointIndices is grown to NumTriangles when
  // it is shorter.
  void Get_TriIndices(TTriIndexVector& aTriPointIndices) const;

  int32_t NumTriangles() const { return FNumTriangles; }
  int32_t NumOrgPoints() const { return FNumOrgPoints; }
  int32_t NumLonelyPoints() const { return FNumLonelyPoints; }
  int32_t NumBasePoints() const { return FNumBasePoints; }
  double MinAllowedDistance() const { return FMinAllowedDistance; }
  void SetMinAllowedDistance(double aValue) { FMinAllowedDistance = aValue; }
  // The largest mesh allowed while inserting; a larger one fails with dss_TriangleOverflow.
  int32_t MaxTriangles() const { return FMaxTriangles; }
  void SetMaxTriangles(int32_t aValue) { FMaxTriangles = aValue; }
  const T3VectorVector& Points() const { return FPoints; }
  const TDelaunaySphereTriRefVector& Triangles() const { return FTriangles; }
  // Pairs (data point, base point) whose data point took the base point's place in the last GenerateMesh.
  const TEdgeIndexVector& CoincidentBasePoints() const { return FCoincidentBasePointIndices; }

 private:
  // A triangle of the working mesh: its record, the triangles across the edges v0->v1, v1->v2, v2->v0 (pool
  // ids, -1 for none) and the marks of the current insertion.
  struct TPoolTri {
    TDelaunaySphereTriRefRec Rec;
    // The argument of the circumcircle's arc cosine (Circumcenter . P1): the circle test decides on the dot
    // product alone unless it lies within rounding of this.  Rec.Circummetric is computed only when needed
    // (MetricKnown): most triangles of an insertion are removed again before anything asks for it.
    double CosMetric = 1.0;
    bool MetricKnown = true;
    int32_t Nb[3] = {-1, -1, -1};
    int32_t Visit = 0;
    int32_t Cavity = 0;
    int32_t V(int32_t e) const { return e == 0 ? Rec.Index1 : (e == 1 ? Rec.Index2 : Rec.Index3); }
  };
  // An edge of the hole's rim, the triangle outside it and the new triangle on it.
  struct TBoundaryEdge {
    int32_t A = 0;
    int32_t B = 0;
    int32_t Outside = -1;
    int32_t NewTri = -1;
  };

  void Set_PoolRec(int32_t aId, const TDelaunaySphereTriRefRec& aRec);
  // Triangle (i1, i2, i3) with mark aMark into pool slot aId, its metric left for later.
  void Set_PoolTri(int32_t aId, int32_t i1, int32_t i2, int32_t i3, int32_t aMark);
  const TDelaunaySphereTriRefRec& Pool_Rec(int32_t aId);
  bool Pool_IsOutside(int32_t aId, const T3Vector& aP);
  void Run_Generation();
  void Build_StartMesh();
  void Replace_CoincidentBasePoints(std::vector<uint8_t>& aInMesh);
  void Insert_Point(int32_t aPoint);
  int32_t Locate(const T3Vector& aP);
  int32_t Alloc_Tri();
  void Flatten_Pool();
  void Remove_BasePoints();
  void Remove_TrianglesWith(int32_t aIndex);
  void Fill_Hole(int32_t aBase, int32_t aN);
  void Orient_Triangles();
  // The spatial hash of the distance test: cells of MinAllowedDistance, filled lazily.
  void Update_Grid() const;
  int64_t Grid_Key(int64_t ix, int64_t iy, int64_t iz) const;

  T3VectorVector FPoints;
  TDelaunaySphereTriRefVector FTriangles;
  TEdgeIndexVector FCoincidentBasePointIndices;
  int32_t FNumCoincidentBasePoints = 0;
  int32_t FNumTriangles = 0;
  int32_t FNumOrgPoints = 0;
  int32_t FNumBasePoints = 0;
  int32_t FNumLonelyPoints = 0;
  double FMinAllowedDistance = kDelaunayDefaultMinDistance;
  int32_t FMaxTriangles = kDelaunayDefaultMaxTriangles;
  TDelaunaySphereStatus FStatus = dss_Ok;
  std::string FErrorText;

  // Working mesh of the insertion: triangles in a pool with stable ids, the mesh order as slot -> id.
  std::vector<TPoolTri> FPool;
  std::vector<int32_t> FFree;
  std::vector<int32_t> FOrder;
  std::vector<int32_t> FPos;
  std::vector<int32_t> FCavity;
  std::vector<int32_t> FRemoved;
  std::vector<int32_t> FStack;
  std::vector<TBoundaryEdge> FBoundary;
  int32_t FStamp = 0;
  int32_t FLastTri = 0;

  // Distance-test grid: the points of each cell (first FGridCount points entered).
  mutable std::unordered_map<int64_t, std::vector<int32_t>> FGrid;
  mutable int32_t FGridCount = 0;
  mutable double FGridCell = 0.0;
};
