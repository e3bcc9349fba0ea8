#pragma once

// The balloon mesher: sets of directions on a sphere of radius R, each a point with its Cartesian and spherical
// coordinates.  It builds points only; the balloon data triangulates them later.  Layouts either place points on a
// grid directly or subdivide the faces of an octahedron or icosahedron until no edge exceeds a threshold and then
// merge the corners of all triangles into shared points.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "W_Utils.h"
#include "XG_Utils.h"

// The text of the subdivision overflow.
inline constexpr const char* kBallonMesherOverflowText = "Overflow in ballon Mesh-plot auto-mesher.";
// Subdivision calls allowed in one octahedron or icosahedron run.
inline constexpr int32_t kBallonMesherMaxSubdivisions = 32400;

// A point of a layout: Cartesian (x, y, z) and spherical (r, theta, phi) in radians, fixed at creation.
class TMeshPoint : public TObject {
 public:
  TMeshPoint(const T3Vector& aCartesianCoord, const T3Vector& aSphericalCoordRadiant)
      : FCartesianCoord(aCartesianCoord), FSphericalCoordRadiant(aSphericalCoordRadiant) {}
  const T3Vector& CartesianCoord() const { return FCartesianCoord; }
  const T3Vector& SphericalCoordRadiant() const { return FSphericalCoordRadiant; }

 private:
  T3Vector FCartesianCoord;
  T3Vector FSphericalCoordRadiant;
};

// A triangle of a subdivision run: its corners and, once collected, the (non-owned) point of each corner.
class TMeshElement : public TObject {
 public:
  explicit TMeshElement(const TTriRec& aTri) : FVertices(aTri) {}
  const TTriRec& Vertices() const { return FVertices; }
  TMeshPoint* Point(int32_t aCorner) const { return FPoints[static_cast<std::size_t>(aCorner)]; }
  T3Vector Corner(int32_t aCorner) const;

 private:
  friend class TBallonMesher;
  TTriRec FVertices;
  std::array<TMeshPoint*, 3> FPoints{nullptr, nullptr, nullptr};
};

class TBallonMesher : public TObject {
 public:
  TBallonMesher() = default;

  // Lays out the points of aMeshType with V = (aDistance, aAngularRes, aAngularRes) and appends them.  The
  // subdivided layouts throw Exception(kBallonMesherOverflowText) after more than 32400 subdivision calls; the
  // points added before stay.  A type outside the enumeration adds nothing.
  void Setup(TBallonMeshTypes aMeshType, TSpherePartSet aSphereParts, double aDistance, double aAngularRes);
  // The test layouts; aAngularRes = (R, resTheta, resPhi).
  void Setup_Testing(TBallonTestMeshTypes aMeshType,
                     int32_t aParam,
                     TSpherePartSet aSphereParts,
                     const T3Vector& aAngularRes);

  const std::vector<std::unique_ptr<TMeshPoint>>& Points() const { return FPoints; }
  int32_t Count() const { return static_cast<int32_t>(FPoints.size()); }
  // Subdivision calls of the last subdivided run.
  int32_t NumBiFu() const { return FNumBiFu; }

  // The random layouts seed their generator from the steady clock at the start of each run, or with this seed
  // when one is set (reproducible layouts in tests).
  void Set_RandomSeed(std::optional<uint64_t> aSeed) { FSeed = aSeed; }

  // Layout steps, public for tests and for callers composing their own sets.
  static void Get_AngularGridCounts(const T3Vector& V, int32_t& NumTheta, int32_t& NumPhi);
  // n = Ceil(1 / q), q = 4 (mean res pi/180 R) / (2 pi R), at least 2.
  static int32_t Get_RegularCubeEdgeCount(const T3Vector& V);
  void Points_PolarScanLines(TSpherePartSet aParts, const T3Vector& V, bool aWithPoleRows);
  void Points_EquatorRing(TSpherePartSet aParts, const T3Vector& V);
  void Points_RegularCube(TSpherePartSet aParts, int32_t n, double R);
  void Points_RegularCubeRes(TSpherePartSet aParts, const T3Vector& V);
  void Points_RandomThetaPhi(TSpherePartSet aParts, const T3Vector& V);
  void Points_RandomCube(TSpherePartSet aParts, const T3Vector& V);
  void Points_Icosahedron(TSpherePartSet aParts, bool aWithCentres, double R);
  void Points_SinglePoint(double R);
  void Mesh_Octahedron(TSpherePartSet aParts, const T3Vector& V);
  void Mesh_Icosahedron(TSpherePartSet aParts, const T3Vector& V);

  // The elements of the subdivided octahedron (selected octants) on the sphere of radius V.x, before their points
  // are collected: the first half of Mesh_Octahedron (resets NumBiFu; the overflow exception as there).
  void Build_OctahedronElements(TSpherePartSet aParts,
                                const T3Vector& V,
                                std::vector<std::unique_ptr<TMeshElement>>& aList);

  // Gives every corner of the elements a point: a new point per corner that has none yet, shared with the first
  // free corner closer than 1e-6 of every later element.  Cells of 1e-6 hash the free corners, so the cost is
  // linear; the points and their order equal the plain all-pairs comparison.
  void Collect_ElementPoints(std::vector<std::unique_ptr<TMeshElement>>& aList);

 private:
  void Add_Point(const T3Vector& aCart, const T3Vector& aSph);
  void Add_PointCartesian(const T3Vector& aCart);
  void Add_Filtered(TSpherePartSet aParts, const T3Vector& aCart, const T3Vector& aSph);
  void Subdivide_Triangle(const TTriRec& aTri, std::vector<std::unique_ptr<TMeshElement>>& aList, double d);
  void Subdivide_All(const std::vector<TTriRec>& aBase,
                     double R,
                     double d,
                     std::vector<std::unique_ptr<TMeshElement>>& aList);
  std::mt19937_64 Make_Generator() const;

  std::vector<std::unique_ptr<TMeshPoint>> FPoints;
  int32_t FNumBiFu = 0;
  std::optional<uint64_t> FSeed;
};
