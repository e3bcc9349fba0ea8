// Reads arbitrary bytes as the balloon graph stores its data: a balloon curve-list block followed by a
// balloon-data block, then AfterLoad with that list, and runs the queries of the balloon view, the contours and
// the data export over what loaded: values and extrema by Bode type, triangle hits (with and without a hint, on
// the bucket grid and by the plain scan, which must agree), the power, resampling and the point curves; the data
// written back must read again.  The balloon view's contour triangles, values and bands are built over the
// mesh, and the bytes after the data block are read as the arc-ball block the graph stores beside it (its matrix
// must be finite after a read).  The first byte: bit 0 reads WithID False, bit 1 adds a rotation.  Any error
// other than the broken-stream error, or a sanitizer report, is a finding.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "W_Math2.h"
#include "W_OpenGL_ArcBall.h"
#include "W_Stream.h"
#include "XG_Ballon_Contour.h"
#include "XG_Ballon_Data.h"
#include "XG_CurveDataGraph.h"
#include "XG_CurveDataListBallon.h"

namespace {

void Exercise(TBallonData& b) {
  for (int32_t k = 0; k < b.NumPoints() && k < 64; ++k) {
    (void)b.Get_Value(k);
    (void)b.Get_Ampl(k);
    for (const TBodeTypes bt : {btReal, btLevel, btPhase, btComplex, btLevelPhase}) (void)b.Get_Value_BodeType(bt, k);
    std::vector<std::unique_ptr<TTriObj>> tris;
    b.Get_TrisOfPoint_NoRot(k, tris);
  }
  TMinMaxRec r;
  for (const TBodeTypes bt : {btReal, btImag, btAmpl, btLevel, btPhase, btComplex}) (void)b.Get_Extrema(bt, r);
  const T3Vector dirs[] = {{0, 0, 1}, {0, 0, -1}, {1, 2, 3}, {-0.3, 0.9, -0.1}, {0, 0, 0}, {1e300, 1e-300, 0}};
  int32_t hint = -1;
  for (const T3Vector& d : dirs) {
    TTriRec tri;
    int32_t a = -1;
    int32_t s = -1;
    (void)b.Get_TriOfCoord(d, a, tri);
    (void)b.Get_TriOfCoord_Scan(d, s, tri);
    if (a != s) std::abort();
    (void)b.Get_TriOfCoord(d, hint, tri);
    TCurveDataGraph cd(nullptr);
    cd.ExtParam.CoordType = gcs_Cartesian;
    cd.ExtParam.Coord = d;
    b.Calc_ContourCurveDataOnProjectionArc(&cd);
    int32_t h = hint;
    b.Calc_SpatialResamplingKernel(d, 0.5, cd, h);
  }
  double area = 0;
  double power = 0;
  b.Calc_APower(b.Parameter(), true, area, power, [] { return false; });
  b.Update_Values(b.Get_ParameterValue(0));
  if (b.NumPoints() > 0) {
    TCurveDataGraph cd(nullptr);
    b.PointDataToCD(0, cd);
  }
  TStringVector lines;
  b.Get_OrgProperties(1, lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool withID = (data[0] & 1) == 0;
  auto stream = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(data + 1, size - 1));
  TCurveDataListBallon list;
  TBallonData b;
  try {
    list.StreamReader(*stream, withID);
    list.AfterLoad();
    b.StreamReader(*stream, withID);
  } catch (const EBrokenStream&) {
    return 0;
  }
  // Before AfterLoad no point has curves.
  if (b.ValidData()) std::abort();
  b.AfterLoad(list, withID);
  if ((data[0] & 2) != 0) {
    TBallonScaleRotRec rot;
    rot.Rot = {30, -45, 10};
    b.SetBallonRotation(rot);
  }
  Exercise(b);
  TBallonContours contours;
  contours.Create_BallonPoints(b);
  contours.Assign_Values(btLevel, b);
  TContourLevelsRec levels;
  levels.N = 3;
  levels.Ls = {-20, -10, 0};
  levels.Cs = {1, 2, 3};
  levels.BkColor = 0xFFFFFF;
  contours.Factury_Contours(levels);
  TArcBall ball(glr_ArcBall, {0, 0, 0});
  try {
    ball.StreamReader(*stream);
  } catch (const EBrokenStream&) {
  }
  for (float v : ball.mDown()) {
    if (!std::isfinite(v)) std::abort();
  }
  auto copy = TWStreamer::Create_Memory();
  b.StreamWriter(*copy);
  copy->Seek(0);
  TBallonData again;
  again.StreamReader(*copy, true);
  if (again.NumPoints() != b.NumPoints() || again.NumOrgTriangles() != b.NumOrgTriangles()) std::abort();
  return 0;
}
