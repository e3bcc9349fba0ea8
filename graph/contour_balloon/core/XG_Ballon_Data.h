#pragma once

// TBallonData: a balloon curve list turned into a sampled sphere.  Data points (TBallonDataPoint) at unit-vector
// directions, each with its curves and one complex value at the current parameter value, and a triangle mesh over
// them built by TDelaunaySphere.  It carries the scaling, the rotation of the balloon, the units and the
// descriptive texts, streams itself inside the balloon graph and answers the queries of the balloon graph, the
// balloon contours and the data export: values and extrema by Bode type, the triangle a direction meets, per-point
// curves, the radiated power and spatial resampling.
//
// Point numbering: the mesh's triangles refer to positions in the point list; the data points come first in curve
// order (points the triangulator rejects as coincident give their curves to the point they coincide with and
// leave the list), then the lonely points of the triangulator (directions without curves).
//
// Locking: the property accessors, Clear, Setup_DataPoints, the stream, the parameter and value queries take the
// global curve-data lock (re-entrant); the mesh and geometry queries, Update_Values, AfterLoad, PointDataToCD and
// the Calc_ operations do not.  The points do not own their curves: the curve list does, and it must outlive the
// balloon data or be re-linked through AfterLoad.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DateTime.h"
#include "W_Math_DelaunaySphere.h"
#include "W_Procs.h"
#include "W_Stream.h"
#include "W_Utils.h"
#include "XG_Ballon_DataPoint.h"
#include "XG_Utils_Records.h"

class TCurveDataBase;
class TCurveDataListBallon;

// Check numbers (EMTSystem) of index preconditions.
inline constexpr int32_t kCheckBallonPointIndex = 4131;
inline constexpr int32_t kCheckBallonTriIndex = 4132;
inline constexpr int32_t kCheckBallonNoCurve = 4133;

// The version of the balloon-data block.
inline constexpr int32_t kBallonDataBlockVersion = 1;

// What Setup_DataPoints made: the number of points (the result is True when there is one) and how the mesh went.
struct TBallonSetupResult {
  bool HasPoints = false;
  int32_t NumPoints = 0;
  TDelaunaySphereStatus MeshStatus = dss_Ok;
  std::string MeshErrorText;
  explicit operator bool() const { return HasPoints; }
};

// The abort check of Calc_APower (True = stop).
using BallonEscapeCheckFn = std::function<bool()>;

class TBallonData : public TObject {
 public:
  // A new ID, OrgDate now, the scaling initialised, no points and no mesh.
  TBallonData();
  ~TBallonData() override;
  TBallonData(const TBallonData&) = delete;
  TBallonData& operator=(const TBallonData&) = delete;

  // Points freed, mesh emptied, Parameter 0.
  void Clear();
  // Builds points and mesh from a balloon curve list: one point per curve (its Cartesian Coord), merged when
  // aMergeAngle >= 0 (degrees; points whose directions lie closer than that chord join the earlier point), then the
  // sphere triangulation with MaxTriangles aMaxTriangles.  The texts, units and scaling come from the list.
  TBallonSetupResult Setup_DataPoints(TCurveDataListBallon& aList,
                                      double aMergeAngle,
                                      int32_t aMaxTriangles = kDelaunayDefaultMaxTriangles);
  // The default balloon: the 12 unit vertices of the icosahedron as points without curves and its 20 faces (Prop
  // 1) as mesh; what was there before is cleared.
  void Setup_BaseMesh();
  // Parameter := ax and every point's value := its mean curve value at ax.
  void Update_Values(double ax);
  // The balloon-data block (version 1).
  void StreamWriter(TWStreamer& S);
  // Reads a balloon-data block.  Counts are checked against the bytes left, triangle indices against the point
  // count and coordinates and rotation angles must be finite, else EBrokenStream, with this object unchanged.
  // The stored ID replaces this ID only WithID.  Loaded points hold curve IDs until AfterLoad; loaded triangles
  // have Prop 0.
  void StreamReader(TWStreamer& S, bool WithID);
  // Resolves the points' curve IDs against aList (by current ID with aWithID, else by previous ID).
  void AfterLoad(const TCurveDataListBallon& aList, bool aWithID);

  // -------------------------------------------------------------------------------------------------------------
  // Properties

  int64_t ID() const { return FID; }
  TUnitTypes ValUnit() const;
  void SetValUnit(TUnitTypes aValue);
  TUnitTypes ParameterUnit() const;
  void SetParameterUnit(TUnitTypes aValue);
  double Parameter() const;
  bool IsVector() const;
  void SetIsVector(bool aValue);
  bool IsContPhase() const;
  void SetIsContPhase(bool aValue);
  TBallonScaleRec Scaling() const;
  // Copies the record and updates its flags.
  void SetScaling(const TBallonScaleRec& aValue);
  // Returns the old record and resets it keeping the data properties.
  TBallonScaleRec ResetScaling();
  TDataPropRec DataProps() const;
  void SetDataProps(const TDataPropRec& aValue);
  TBallonScaleRotRec BallonRotation() const;
  // Copies the record and sets HasRot from its angles.
  void SetBallonRotation(const TBallonScaleRotRec& aValue);
  std::string HistoryStr() const;
  // Adds a history entry (an entry starting with the character 0 replaces the history).
  void SetHistoryStr(const std::string& aValue);
  // The one-line legend.
  std::string LegendStr() const;
  // Stores the text unless the current legend is a user legend (ends with CR LF).
  void SetLegendStr(const std::string& aValue);
  // The legend as stored (a user legend with its trailing CR LF).
  std::string UserLegendStr() const;
  // Stores the text as user legend (with a trailing CR LF).
  void SetUserLegendStr(const std::string& aValue);
  std::string OrgInfoStr() const;
  TDateTime OrgDate() const;
  int32_t NumOrgTriangles() const;
  int32_t NumPoints() const;

  // -------------------------------------------------------------------------------------------------------------
  // Queries (indices 0-based)

  // False without points; else the point has a curve whose first curve has valid data.
  bool ValidData(int32_t aPointIndex) const;
  // Any point is valid.
  bool ValidData() const;
  // Abscissa points and values of the first point's first curve (0 without).
  int32_t Get_NumParameters() const;
  double Get_ParameterValue(int32_t aIndex) const;
  // The stored value of a point: imaginary part 0 unless IsVector; (magnitude, phase in degrees) turned into a
  // complex number when IsVector and IsContPhase.
  Complex Get_Value_Org(int32_t aIndex) const;
  // Get_Value_Org scaled: times the amplitude factor, DCOffset added to the real part of scalar data, conjugated
  // with Conj, turned by the phase shift at Parameter with HasPhase.
  Complex Get_Value(int32_t aIndex) const;
  Complex Get_Value_Org_BodeType(TBodeTypes aBodeType, int32_t aIndex) const;
  Complex Get_Value_BodeType(TBodeTypes aBodeType, int32_t aIndex) const;
  // |Get_Value_Org| times the amplitude factor.
  double Get_Ampl(int32_t aIndex) const;
  // The amplitude factor of the scaling: Ampl times Amplification (squared for power-like level types) times the
  // dB factor.
  double Get_AmplFactor() const;
  bool Is10LogLevel() const;
  bool Is20LogLevel() const;
  // The range of the first Bode value over the points (both parts of vector data for btComplex); False (range
  // untouched) when no point is valid.
  bool Get_Extrema(TBodeTypes aBodeType, TMinMaxRec& azRange) const;
  // The direction of a point (EMTSystem unless 0 <= aPointIndex < NumPoints), unrotated.
  const T3Vector& Get_PointCoord(int32_t aPointIndex) const;
  const TBallonDataPoint& Get_Point(int32_t aPointIndex) const;
  // The triangle's record and corner directions, rotated by BallonRotation when HasRot (EMTSystem for an index
  // outside the mesh).
  void TriIndexToPointIndices(int32_t aTriIndex, TTriIndexRec& aPointIndices, TTriRec& aCoords) const;
  const TTriIndexVector& Triangles() const { return FOrgTriangles; }
  // The triangle the ray from the origin along aCoord meets from the front (the first in mesh order; the hint
  // aTriIndex is tried first when > 0).  On a hit aTriIndex and aTri (rotated corners) are set and the result is
  // whether all three corners have valid data; without a hit aTriIndex := -1 and False.
  bool Get_TriOfCoord(const T3Vector& aCoord, int32_t& aTriIndex, TTriRec& aTri) const;
  // The plain form of Get_TriOfCoord: every triangle from index 0 (the reference of the bucketed search).
  bool Get_TriOfCoord_Scan(const T3Vector& aCoord, int32_t& aTriIndex, TTriRec& aTri) const;
  // Appends one triangle per triangle using the point, unrotated corners ordered so that the point comes first.
  void Get_TrisOfPoint_NoRot(int32_t aPointIndex, std::vector<std::unique_ptr<TTriObj>>& aTris) const;
  // The point's first curve; nullptr without points or curves.
  TCurveDataBase* Get_FirstCDOfPoint(int32_t aPointIndex) const;
  // Rotates every vector by BallonRotation when HasRot.
  void RotateVectorArr(T3VectorVector& aCoords) const;
  // aCD becomes a copy of the point's first curve holding the point's mean values, with ExtParam.Coord the point's
  // direction (rotated) in aCD's own coordinate system; a point without curves writes only the coordinate.
  void PointDataToCD(int32_t aIndex, TCurveDataBase& aCD) const;
  // "Info of origin", the data stamp, the graph ID and the origin text.
  void Get_OrgProperties(int64_t aGraphID, TStringVector& aLines) const;
  // Integrates the squared amplitude (linear over each triangle, order-6 triangle rule) over the mesh: aPower is
  // half of it, or over 2 rho c with aIsSound; aSurfaceArea the mesh's planar area.  aIsEscapePressed is asked at
  // triangles 0, 100, 200, ...; True stops with EMTAbort.
  void Calc_APower(double aParameter,
                   bool aIsSound,
                   double& aSurfaceArea,
                   double& aPower,
                   const BallonEscapeCheckFn& aIsEscapePressed) const;
  // With the platform's Escape check.
  void Calc_APower(double aParameter, bool aIsSound, double& aSurfaceArea, double& aPower) const;
  // Fills aContour_CD (not nullptr, else EMTSystem) with the balloon's values interpolated at the direction of its
  // ExtParam.Coord, one point per parameter value; zeros where no triangle is met.
  void Calc_ContourCurveDataOnProjectionArc(TCurveDataBase* aContour_CD) const;
  // Adds aWeight times the values interpolated at aP2 to aCDP (only the real part of continuous-phase curves);
  // nothing where no triangle with valid corners is met.  aTriIndex_Org is the hint in and the triangle out.
  void Calc_SpatialResamplingKernel(const T3Vector& aP2,
                                    double aWeight,
                                    TCurveDataBase& aCDP,
                                    int32_t& aTriIndex_Org) const;
  // The barycentric weights of the point where the ray along aCoord meets the plane of aTri.
  static T3Vector Get_RayWeights(const T3Vector& aCoord, const TTriRec& aTri);

 private:
  struct TTriGrid;

  TTriRec Get_TriCoords(int32_t aTriIndex) const;
  bool Hits_Tri(const T3Vector& aCoord, int32_t aTriIndex, TTriRec& aTri) const;
  bool Tri_HasValidCorners(int32_t aTriIndex) const;
  const TTriGrid& Get_TriGrid() const;
  void Invalidate_Mesh();
  T3Vector Rotated(const T3Vector& v) const;

  int64_t FID = 0;
  std::string FOrgInfoStr;
  TDateTime FOrgDate = 0.0;
  std::string FLegendStr;
  std::string FHistoryStr;
  bool FIsVector = false;
  bool FIsContPhase = false;
  TBallonScaleRec FScaling;
  TUnitTypes FValUnit = ut_SCI;
  double FParameter = 0.0;
  TUnitTypes FParameterUnit = ut_SCI;
  TBallonScaleRotRec FBallonRotation;
  std::vector<std::unique_ptr<TBallonDataPoint>> FOrgPoints;
  TTriIndexVector FOrgTriangles;
  int32_t FNumOrgTriangles = 0;
  mutable std::unique_ptr<TTriGrid> FTriGrid;
};
