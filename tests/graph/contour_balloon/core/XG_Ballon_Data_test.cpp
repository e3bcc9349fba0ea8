/*
 * Checks TBallonData, a triangulated balloon of curves on the sphere, against independent
 * references: a second triangulator, an Eigen ray test, closed-form power integrals and analytic
 * directivity. A typical test fills a TCurveDataListBallon with directions and a value function,
 * hands it to Setup_DataPoints, and then queries points, triangles, values or power. Where point
 * values matter, Update_Values picks the parameter first, and scaling or rotation is set before
 * the query. The stream tests write list and balloon to memory and read them back in the same
 * order, joining the two with AfterLoad. Hand-written blocks cover the rejected input.
 */
#include "XG_Ballon_Data.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>

#include "BalloonTestLists.h"
#include "PistonFunctions.h"
#include "PlatformHooks.h"
#include "SphereTestSets.h"
#include "W_Math2.h"
#include "W_MathZ.h"
#include "W_Physics.h"
#include "W_Stream.h"
#include "XG_Filer.h"

using namespace sphere_test;
using balloon_test::Constant;
using balloon_test::Fill;

namespace ballon_data_test {

// S/6 (A1^2 + A2^2 + A3^2 + A1 A2 + A1 A3 + A2 A3) summed over the mesh: the exact integral of the squared
// linearly interpolated amplitude.
double ClosedFormPower(const TBallonData& b, double ax, double& area) {
  // For a uniform amplitude the bracket is 6 a^2, so a triangle contributes s a^2: with a = 2 the
  // sum is four times the area.
  double p = 0;
  area = 0;
  for (int32_t k = 0; k < b.NumOrgTriangles(); ++k) {
    TTriIndexRec t;
    TTriRec c;
    // The corner indices in t lead to the amplitudes, the corner coordinates in c to the flat
    // triangle's area.
    b.TriIndexToPointIndices(k, t, c);
    const double s = Tri_Area(c);
    const double a1 = b.Get_Point(t.Index1).Calc_Ampl(ax);
    const double a2 = b.Get_Point(t.Index2).Calc_Ampl(ax);
    const double a3 = b.Get_Point(t.Index3).Calc_Ampl(ax);
    p += s / 6 * (a1 * a1 + a2 * a2 + a3 * a3 + a1 * a2 + a1 * a3 + a2 * a3);
    area += s;
  }
  return p;
}

// Calc_APower yields half the integral of the squared amplitude, so area / (2 power) is the
// inverse of the mean square. This is a directivity index only for a balloon whose peak amplitude
// is 1; a uniform one gives 0 dB.
double DirectivityIndexDB(const TBallonData& b) {
  double area = 0, power = 0;
  b.Calc_APower(100, false, area, power, [] { return false; });
  return 10 * std::log10(area / (2 * power));
}

// Theta of a unit direction in radians.
double ThetaOf(const T3Vector& d) { return std::acos(std::clamp(d.z, -1.0, 1.0)); }

// A global, because the platform hook is a plain function pointer and cannot capture a counter. It
// has to be zeroed before the hook is installed.
int g_escapeQueries = 0;
// True for exactly one query; a fourth would get false again, so a caller that ignored the third
// would run on to its end.
bool EscapeAtThirdQuery() { return ++g_escapeQueries == 3; }

}  // namespace ballon_data_test

using namespace ballon_data_test;

TEST(BalloonData, MergingJoinsCloseCurvesIntoOnePoint) {
  TCurveDataListBallon list;
  // The first two directions are 0.5 degree apart, inside the merge limit of 1.0 given to
  // Setup_DataPoints; the poles are far from both.
  Fill(list, {Sph(90, 0), Sph(90, 0.5), Sph(0, 0), Sph(180, 0)}, 3, false, Constant({1, 0}));
  list.SetHistoryStr("measured");
  TBallonData b;
  const TBallonSetupResult r = b.Setup_DataPoints(list, 1.0);
  EXPECT_TRUE(r.HasPoints);
  // Three points plus the lonely base points of so sparse a balloon.
  int32_t withCurves = 0;
  for (int32_t k = 0; k < b.NumPoints(); ++k) withCurves += b.Get_Point(k).Curves().empty() ? 0 : 1;
  EXPECT_EQ(withCurves, 3);
  EXPECT_EQ(b.Get_Point(0).Curves().size(), 2u);
  // The merge note takes the place of the list's own history, which is carried over only when
  // nothing is merged.
  EXPECT_EQ(b.HistoryStr(), "Number of points merged: 1");

  // Without merging the second curve stays a point of its own when the triangulator accepts it (0.9 degree
  // apart); at 0.5 degree it is closer than the triangulator's minimum distance and joins the first point
  // without a merge.
  for (const double apart : {0.9, 0.5}) {
    TCurveDataListBallon list2;
    Fill(list2, {Sph(90, 0), Sph(90, apart), Sph(0, 0), Sph(180, 0)}, 3, false, Constant({1, 0}));
    list2.SetHistoryStr("measured");
    TBallonData noMerge;
    // A negative limit switches merging off.
    noMerge.Setup_DataPoints(list2, -1.0);
    // The 0.6 only separates the two loop values, it is not the triangulator's limit: 0.9 leaves
    // one curve on point 0, 0.5 puts two there.
    EXPECT_EQ(noMerge.Get_Point(0).Curves().size(), apart > 0.6 ? 1u : 2u);
    EXPECT_EQ(noMerge.Get_Point(1).Curves().size(), 1u);
    EXPECT_EQ(noMerge.HistoryStr(), "measured");
  }
}

// Coincident pole curves (full pole rows) without merging: the triangulator rejects all but the first of each
// pole; the others' curves join that point and the triangles still name the right points.
TEST(BalloonData, TrianglesReferToThePointsWhoseDirectionsTheyCarry) {
  const T3VectorVector dirs = ScanLines(10, true);
  TCurveDataListBallon list;
  Fill(list, dirs, 2, false, Constant({1, 0}));
  TBallonData b;
  const TBallonSetupResult r = b.Setup_DataPoints(list, -1.0);
  ASSERT_EQ(r.MeshStatus, dss_Ok);
  // The reference mesh gets the same directions in the same order, normalised the same way, so
  // that indices and coordinates can be compared exactly instead of within a tolerance.
  TDelaunaySphere ds;
  for (int32_t c = 0; c < list.Get_NumCurves(); ++c) {
    const T3Vector cart = list.Get_Curve(c)->Get_CartesianCoord();
    ds.AddPoint(Vec3_Div(cart, Vec3_Length(cart)));
  }
  ASSERT_EQ(ds.GenerateMesh(), dss_Ok);
  // Points made from curves come first and the lonely ones follow, so an index from NumOrgPoints()
  // on may have no curves.
  ASSERT_EQ(b.NumPoints(), ds.NumOrgPoints() + ds.NumLonelyPoints());
  TTriIndexVector expected;
  ds.Get_TriIndices(expected);
  ASSERT_EQ(b.Triangles(), expected);
  for (const TTriIndexRec& t : b.Triangles()) {
    for (const int32_t i : {t.Index1, t.Index2, t.Index3})
      EXPECT_EQ(b.Get_PointCoord(i), ds.Points()[static_cast<size_t>(i)]);
  }
  size_t curves = 0;
  for (int32_t k = 0; k < b.NumPoints(); ++k) {
    curves += b.Get_Point(k).Curves().size();
    EXPECT_TRUE(!b.Get_Point(k).Curves().empty() || k >= ds.NumOrgPoints()) << k;
  }
  // Rejected directions must neither lose their curve nor have it counted twice: the sum over the
  // points equals the number of directions put in.
  EXPECT_EQ(curves, dirs.size());
  EXPECT_EQ(b.Get_Point(0).Curves().size(), 36u);  // the north pole row
  EXPECT_TRUE(EveryEdgeTwice(b.Triangles()));
}

// The directions cover a cap down to 80 degrees from the north pole and leave the rest of the
// sphere open, which forces the mesh to be closed with lonely points.
TEST(BalloonData, LonelyPointsHaveNoCurvesAndTheirTrianglesAreNotValid) {
  T3VectorVector dirs;
  for (int t = 0; t <= 80; t += 10)
    for (int p = 0; p < 360; p += 10) {
      dirs.push_back(Sph(t, p));
      // At the pole the directions for different p coincide, so one is enough. That gives 1 + 8 *
      // 36 = 289 directions.
      if (t == 0) break;
    }
  TCurveDataListBallon list;
  Fill(list, dirs, 2, false, Constant({1, 0}));
  TBallonData b;
  ASSERT_TRUE(b.Setup_DataPoints(list, -1.0).HasPoints);
  ASSERT_GT(b.NumPoints(), static_cast<int32_t>(dirs.size()));
  // Lonely points are appended after the measured ones, so the loop starts at the number of
  // directions.
  for (int32_t k = static_cast<int32_t>(dirs.size()); k < b.NumPoints(); ++k) {
    EXPECT_TRUE(b.Get_Point(k).Curves().empty());
    EXPECT_FALSE(b.ValidData(k));
  }
  int32_t tri = -1;
  TTriRec coords;
  // The result tells whether the triangle has usable data, not whether one was found; tri is set
  // even when the call returns false.
  EXPECT_FALSE(b.Get_TriOfCoord({0, 0, -1}, tri, coords));
  EXPECT_GE(tri, 0);  // a triangle is met, but a corner is lonely
  tri = -1;
  EXPECT_TRUE(b.Get_TriOfCoord(Sph(40, 33), tri, coords));
  // The mesh stays closed across the gap, with each edge shared by two triangles.
  EXPECT_TRUE(EveryEdgeTwice(b.Triangles()));
}

TEST(BalloonData, ExtremaOfVectorDataSpanBothParts) {
  TCurveDataListBallon list;
  const T3VectorVector dirs = Cube10();
  Fill(list, dirs, 1, true, [](int32_t c, const T3Vector&, int32_t) {
    return Complex{std::sin(0.1 * c) * 3, std::cos(0.07 * c) * 5};
  });
  TBallonData b;
  b.Setup_DataPoints(list, -1.0);
  // Chooses the parameter whose values Get_Value and Get_Extrema then work on.
  b.Update_Values(100);
  // The bounds start inverted, so the first valid value replaces both of them.
  double lo = 1e300, hi = -1e300, loRe = 1e300, hiRe = -1e300;
  for (int32_t k = 0; k < b.NumPoints(); ++k) {
    if (!b.ValidData(k)) continue;
    const Complex z = b.Get_Value(k);
    // For btComplex real and imaginary parts share one range; for btReal only x counts.
    lo = std::min({lo, z.x, z.y});
    hi = std::max({hi, z.x, z.y});
    loRe = std::min(loRe, z.x);
    hiRe = std::max(hiRe, z.x);
  }
  TMinMaxRec r;
  ASSERT_TRUE(b.Get_Extrema(btComplex, r));
  EXPECT_EQ(r, (TMinMaxRec{lo, hi}));
  ASSERT_TRUE(b.Get_Extrema(btReal, r));
  EXPECT_EQ(r, (TMinMaxRec{loRe, hiRe}));
  TBallonData empty;
  // Marker values: a failing Get_Extrema must leave the caller's record as it was.
  r = {7, 8};
  EXPECT_FALSE(empty.Get_Extrema(btComplex, r));
  EXPECT_EQ(r, (TMinMaxRec{7, 8}));
}

TEST(BalloonData, ValuesFollowTheScaling) {
  struct Case {
    const char* name;
    bool isVector;
    std::function<void(TBallonScaleRec&)> set;
    Complex expected;
  };
  // The magnitude is 1, and the two parts differ in size and sign, so a swap or a wrong sign shows
  // up in the result.
  const Complex z0{0.6, -0.8};
  // A level of 6 dB is a factor of 10^(6/20), about 1.995.
  const double db6 = std::pow(10.0, 6.0 / 20);
  const Case cases[] = {
      {"none", true, [](TBallonScaleRec&) {}, z0},
      {"amplification", true, [](TBallonScaleRec& s) { s.Amplification = 2; }, {1.2, -1.6}},
      {"amplification, power",
       true,
       [](TBallonScaleRec& s) {
         s.Amplification = 2;
         // With a power level the factor is squared: 2 becomes 4, and 0.6 becomes 2.4.
         s.Props.LevelType = dbl_Power;
       },
       {2.4, -3.2}},
      {"dB", true, [](TBallonScaleRec& s) { s.ScaleValue.dBLevel = 6; }, {0.6 * db6, -0.8 * db6}},
      {"dB, power",
       true,
       [](TBallonScaleRec& s) {
         // 10 dB is sqrt(10) on an amplitude, squared to 10 for a power level, so 0.6 becomes 6.
         s.ScaleValue.dBLevel = 10;
         s.Props.LevelType = dbl_Power;
       },
       {6, -8}},
      {"value amplitude", true, [](TBallonScaleRec& s) { s.ScaleValue.Ampl = 3; }, {1.8, -2.4}},
      {"DC offset, scalar", false, [](TBallonScaleRec& s) { s.ScaleValue.DCOffset = 0.5; }, {1.1, 0}},
      {"DC offset, vector", true, [](TBallonScaleRec& s) { s.ScaleValue.DCOffset = 0.5; }, z0},
      {"conjugate", true, [](TBallonScaleRec& s) { s.Phase.Conj = true; }, {0.6, 0.8}},
      {"phase 90", true, [](TBallonScaleRec& s) { s.Phase.phi = 90; }, {0.8, 0.6}},
      {"conjugate, phase 90",
       true,
       [](TBallonScaleRec& s) {
         // Conjugation comes before the phase: (0.6 + 0.8i) * i = -0.8 + 0.6i. The other order
         // would give 0.8 - 0.6i.
         s.Phase.Conj = true;
         s.Phase.phi = 90;
       },
       {-0.8, 0.6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCurveDataListBallon list;
    Fill(list, {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}, 2, c.isVector, Constant(z0));
    TBallonData b;
    b.Setup_DataPoints(list, -1.0);
    b.Update_Values(200);
    // Starts from the balloon's current scaling so that a case changes only the fields it names.
    TBallonScaleRec s = b.Scaling();
    c.set(s);
    b.SetScaling(s);
    const Complex v = b.Get_Value(0);
    EXPECT_NEAR(v.x, c.expected.x, 1e-12);
    EXPECT_NEAR(v.y, c.expected.y, 1e-12);
    // The amplitude is the unscaled magnitude times the factor, with no term for the DC offset.
    // For scalar data the magnitude comes from the real part alone, 0.6 here.
    EXPECT_NEAR(b.Get_Ampl(0), Complex_Abs(c.isVector ? z0 : Complex{z0.x, 0}) * b.Get_AmplFactor(), 1e-12);
  }
}

// The triangle of a direction against a plain barycentric ray test with Eigen, on a rotated balloon.
TEST(BalloonData, TriangleOfADirectionMatchesAPlainRayTest) {
  TCurveDataListBallon list;
  Fill(list, RandomUnit(300, 21), 1, false, Constant({1, 0}));
  TBallonData b;
  b.Setup_DataPoints(list, -1.0);
  TBallonScaleRotRec rot;
  rot.Rot = {20, -35, 70};
  b.SetBallonRotation(rot);
  // The inverse of the matrix with the corners as columns turns a direction into its three corner
  // weights. The corners are read after the rotation is set, so they are in the same frame as the
  // directions asked for.
  std::vector<Eigen::Matrix3d> inv;
  for (int32_t k = 0; k < b.NumOrgTriangles(); ++k) {
    TTriIndexRec t;
    TTriRec c;
    b.TriIndexToPointIndices(k, t, c);
    Eigen::Matrix3d m;
    m << c.P1.x, c.P2.x, c.P3.x, c.P1.y, c.P2.y, c.P3.y, c.P1.z, c.P2.z, c.P3.z;
    inv.push_back(m.inverse());
  }
  // Kept across the loop, so each search starts from the triangle of the previous, unrelated
  // direction; found starts from -1 each time. Both have to arrive at the same triangle.
  int32_t hint = -1;
  int32_t ties = 0;
  for (const T3Vector& d : RandomUnit(10000, 22)) {
    // The smallest barycentric weight of the ray's direction in each triangle (>= 0: the ray meets it).
    int32_t firstStrict = -1;
    std::vector<double> margin(inv.size());
    for (size_t k = 0; k < inv.size(); ++k) {
      const Eigen::Vector3d w = inv[k] * Eigen::Vector3d(d.x, d.y, d.z);
      margin[k] = w.minCoeff() / w.sum();
      // The sum must be positive because the triangle on the opposite side has three negative
      // weights, for instance -0.2, -0.3, -0.5, whose smallest divided by the sum is +0.5. The
      // 1e-9 keeps out directions on an edge, where either neighbour is a correct answer.
      if (firstStrict < 0 && w.sum() > 0 && margin[k] > 1e-9) firstStrict = static_cast<int32_t>(k);
    }
    TTriRec coords;
    int32_t found = -1;
    b.Get_TriOfCoord(d, found, coords);
    int32_t scanned = -1;
    b.Get_TriOfCoord_Scan(d, scanned, coords);
    EXPECT_EQ(found, scanned);
    // A direction is its own multiples: a huge one (whose length overflows) and a tiny one find the same.
    for (const double scale : {1e300, 1e-300}) {
      int32_t scaled = -1;
      // Squaring 1e300 overflows to infinity and squaring 1e-300 underflows to zero, so a plain
      // squared length would be of no use here.
      b.Get_TriOfCoord(Vec3_Scale(d, scale), scaled, coords);
      EXPECT_EQ(scaled, found) << scale;
    }
    b.Get_TriOfCoord(d, hint, coords);
    ASSERT_GE(found, 0);
    ASSERT_GE(hint, 0);
    if (firstStrict >= 0) {
      EXPECT_EQ(found, firstStrict);
      EXPECT_EQ(hint, firstStrict);
    } else {
      ++ties;
      // On an edge the found triangle may differ from the reference, but its smallest weight may
      // only be negative by rounding.
      EXPECT_GT(margin[static_cast<size_t>(found)], -1e-12);
      EXPECT_GT(margin[static_cast<size_t>(hint)], -1e-12);
    }
  }
  // Keeps the looser edge check an exception; otherwise the exact comparison could go largely
  // unused among the 10000 directions.
  EXPECT_LT(ties, 20);
}

TEST(BalloonData, LoadedPointsStayInvalidUntilTheirCurvesAreFound) {
  TCurveDataListBallon list;
  Fill(list, Cube10(), 3, true, [](int32_t c, const T3Vector&, int32_t i) { return Complex{1.0 + c, 0.5 * i}; });
  TBallonData b;
  b.Setup_DataPoints(list, -1.0);
  b.Update_Values(200);
  b.SetHistoryStr("step");
  // One stream holds the list and then the balloon, so reading has to follow the same order.
  const auto s = TWStreamer::Create_Memory();
  list.StreamWriter(*s);
  b.StreamWriter(*s);
  // With IDs the balloon takes over the stored one, without them it has a different one. The
  // curves must be found again in both cases.
  for (const bool withID : {false, true}) {
    SCOPED_TRACE(withID);
    s->Seek(0);
    TCurveDataListBallon list2;
    list2.StreamReader(*s, withID);
    list2.AfterLoad();
    TBallonData b2;
    b2.StreamReader(*s, withID);
    EXPECT_EQ(b2.ID() == b.ID(), withID);
    ASSERT_EQ(b2.NumPoints(), b.NumPoints());
    ASSERT_EQ(b2.NumOrgTriangles(), b.NumOrgTriangles());
    for (int32_t k = 0; k < b2.NumOrgTriangles(); ++k) {
      const TTriIndexRec& t = b2.Triangles()[static_cast<size_t>(k)];
      const TTriIndexRec& u = b.Triangles()[static_cast<size_t>(k)];
      // The first field, Prop, comes back as 0 whatever it was; only the three corner indices
      // survive the stream.
      EXPECT_EQ(t, (TTriIndexRec{0, u.Index1, u.Index2, u.Index3}));
    }
    // Coordinates and triangles are there already, but until AfterLoad no point has a curve, so
    // none may count as valid.
    EXPECT_FALSE(b2.ValidData());
    EXPECT_FALSE(b2.ValidData(0));
    EXPECT_EQ(b2.Get_FirstCDOfPoint(0), nullptr);
    EXPECT_EQ(b2.HistoryStr(), b.HistoryStr());
    // list2 has to be loaded first, since the points take their curves from it.
    b2.AfterLoad(list2, withID);
    EXPECT_TRUE(b2.ValidData(0));
    for (int32_t k = 0; k < b2.NumPoints(); ++k) {
      ASSERT_EQ(b2.Get_Point(k).Curves().size(), b.Get_Point(k).Curves().size());
      EXPECT_EQ(b2.Get_PointCoord(k), b.Get_PointCoord(k));
      EXPECT_EQ(b2.Get_Value(k), b.Get_Value(k));
      if (!b2.Get_Point(k).Curves().empty()) {
        // IDPrev of a loaded curve holds the ID it was written with, which shows that the point
        // got the counterpart of its original curve and not just some curve.
        EXPECT_EQ(b2.Get_FirstCDOfPoint(k)->IDPrev(), b.Get_FirstCDOfPoint(k)->ID());
        EXPECT_EQ(b2.Get_Point(k).Calc_Value(200).x, b.Get_Point(k).Calc_Value(200).x);
      }
    }
  }
}

namespace ballon_data_test {

// A balloon-data block written field by field, with the parts a broken stream changes.
struct BlockParts {
  // The defaults describe an intact block of three points without curves and one triangle 0, 1, 2;
  // a test spoils one field at a time.
  int32_t numPoints = 3;
  int32_t curvesOfPoint0 = 0;
  T3Vector coord0{0, 0, 1};
  int32_t numTriangles = 1;
  int32_t lastIndex = 2;
};

// The order of the writes must match what TBallonData::StreamReader reads; a field added there has
// to be added here too.
std::unique_ptr<TWStreamer> WriteBlock(const BlockParts& p) {
  auto s = TWStreamer::Create_Memory();
  s->WriteBegin(1);
  s->WriteID(77);
  s->WriteString("legend");
  s->WriteString("history");
  s->WriteString("origin");
  s->WriteDateTime(45000.0);
  s->WriteBoolean(true);
  s->WriteBoolean(false);
  s->WriteType(ut_SCI);
  s->WriteZahl(1000.0);
  s->WriteType(ut_Frequency);
  TBallonScaleRec scaling;
  Init_BallonScaleRec(scaling);
  StreamWriter_BallonScaleRec(scaling, *s);
  StreamWriter_BallonScaleRotRec(TBallonScaleRotRec{}, *s);
  s->WriteInt(p.numPoints);
  const T3Vector coords[3] = {p.coord0, {1, 0, 0}, {0, 1, 0}};
  // The count in the stream may claim more than is written: 1000000 is still followed by three
  // points, and -1 by none.
  for (int32_t k = 0; k < std::min(p.numPoints, 3); ++k) {
    s->WriteBegin(1);
    // Only the count is written, no curve entries follow, so a non-zero count promises data that
    // the block does not hold.
    s->WriteInt(k == 0 ? p.curvesOfPoint0 : 0);
    s->Write3Vector(coords[k]);
    s->WriteZahl(1.0);
    s->WriteComplex({1, 2});
    s->WriteEnd();
  }
  s->WriteInt(p.numTriangles);
  for (int32_t k = 0; k < std::min(p.numTriangles, 1); ++k) {
    s->WriteInt(0);
    s->WriteInt(1);
    s->WriteInt(p.lastIndex);
  }
  s->WriteEnd();
  s->Seek(0);
  return s;
}

}  // namespace ballon_data_test

using namespace ballon_data_test;

TEST(BalloonData, BrokenStreamsAreRejectedAndChangeNothing) {
  {  // The intact block reads.
    TBallonData b;
    // The temporary stream lives until the end of the full statement, long enough for the read.
    b.StreamReader(*WriteBlock({}), true);
    EXPECT_EQ(b.ID(), 77);
    EXPECT_EQ(b.NumPoints(), 3);
    EXPECT_EQ(b.NumOrgTriangles(), 1);
    EXPECT_EQ(b.Parameter(), 1000.0);
  }
  struct Case {
    const char* name;
    BlockParts parts;
  };
  BlockParts negative, beyond, index, nan, curves, triangles;
  negative.numPoints = -1;
  beyond.numPoints = 1000000;
  // Valid indices are 0 to 2, so 3 is the smallest one that is out of range.
  index.lastIndex = 3;
  nan.coord0 = {std::nan(""), 0, 1};
  curves.curvesOfPoint0 = 0x7fffffff;
  // Four times this count is 2^32, which wraps to 0 in 32 bits, so a size check done in 32-bit
  // arithmetic would let it pass.
  triangles.numTriangles = 0x40000000;
  for (const Case& c :
       {Case{"negative point count", negative}, Case{"point count beyond the block", beyond},
        Case{"index equal to the point count", index}, Case{"NaN coordinate", nan},
        Case{"curve count beyond the block", curves}, Case{"triangle count beyond the block", triangles}}) {
    SCOPED_TRACE(c.name);
    TBallonData b;
    // Gives the balloon 12 points and 20 triangles to lose, so a read that fails halfway would
    // show in the counts.
    b.Setup_BaseMesh();
    const int64_t id = b.ID();
    EXPECT_THROW(b.StreamReader(*WriteBlock(c.parts), true), EBrokenStream);
    EXPECT_EQ(b.ID(), id);
    EXPECT_EQ(b.NumPoints(), 12);
    EXPECT_EQ(b.NumOrgTriangles(), 20);
  }
}

TEST(BalloonData, BaseMeshAndTheReportedTriangleLimit) {
  TBallonData b;
  b.Setup_BaseMesh();
  ASSERT_EQ(b.NumPoints(), 12);
  ASSERT_EQ(b.NumOrgTriangles(), 20);
  for (const TTriIndexRec& t : b.Triangles()) EXPECT_EQ(t.Prop, 1);
  for (int32_t k = 0; k < 12; ++k) {
    EXPECT_NEAR(Vec3_Length(b.Get_PointCoord(k)), 1.0, 1e-15);
    EXPECT_EQ(b.Get_Point(k).Distance(), 1.0);
  }
  EXPECT_TRUE(EveryEdgeTwice(b.Triangles()));
  // The index equal to the count is the first invalid one and must throw, as 20 must for the
  // triangles below.
  EXPECT_THROW(b.Get_PointCoord(12), EMTSystem);
  TTriIndexRec t;
  TTriRec c;
  EXPECT_THROW(b.TriIndexToPointIndices(20, t, c), EMTSystem);

  TCurveDataListBallon list;
  Fill(list, Cube10(), 1, false, Constant({1, 0}));
  // A closed mesh of 386 points needs 2 * 386 - 4 = 768 triangles, more than the 500 allowed. The
  // points are still reported, but no triangles are kept.
  const TBallonSetupResult r = b.Setup_DataPoints(list, -1.0, 500);
  EXPECT_TRUE(r.HasPoints);
  EXPECT_EQ(r.NumPoints, 386);
  EXPECT_EQ(r.MeshStatus, dss_TriangleOverflow);
  EXPECT_EQ(r.MeshErrorText, "Over-flow in spherical triangulisation (313)");
  EXPECT_EQ(b.NumOrgTriangles(), 0);
}

TEST(BalloonData, PowerEqualsTheClosedForm) {
  struct Case {
    const char* name;
    T3VectorVector dirs;
    bool isVector;
  };
  for (const Case& c : {Case{"cube, complex", Cube10(), true}, Case{"random, real", RandomUnit(500, 5), false}}) {
    SCOPED_TRACE(c.name);
    TCurveDataListBallon list;
    Fill(list, c.dirs, 2, c.isVector, [](int32_t k, const T3Vector& d, int32_t i) {
      return Complex{1 + d.x * d.y + 0.3 * i, 0.1 * std::sin(1.0 * k)};
    });
    TBallonData b;
    b.Setup_DataPoints(list, -1.0);
    TBallonScaleRotRec rot;
    rot.Rot = {10, 20, 30};
    // Rotation is set for both calculations and must change neither area nor power.
    b.SetBallonRotation(rot);
    double area = 0, power = 0, refArea = 0;
    const double ref = ClosedFormPower(b, 150, refArea);
    b.Calc_APower(150, false, area, power, [] { return false; });
    // The factor 0.5 is the mean square of a sine with the given peak amplitude; the flag set in
    // the second call also divides by the impedance of air.
    EXPECT_NEAR(power, 0.5 * ref, 1e-12 * ref);
    EXPECT_NEAR(area, refArea, 1e-12);
    b.Calc_APower(150, true, area, power, [] { return false; });
    EXPECT_NEAR(power, ref / (2 * Get_AirProps().Impedance), 1e-12 * ref / Get_AirProps().Impedance);
  }
  // A uniform balloon of amplitude 2 on the cube: area within 1 % of 4 pi, power 4 area / 2.
  TCurveDataListBallon list;
  Fill(list, Cube10(), 1, false, Constant({2, 0}));
  TBallonData b;
  b.Setup_DataPoints(list, -1.0);
  double area = 0, power = 0;
  b.Calc_APower(100, false, area, power, [] { return false; });
  // Flat triangles with corners on the unit sphere lie inside it, so their area falls slightly
  // short of 4 pi.
  EXPECT_NEAR(area, 4 * kPi, 0.01 * 4 * kPi);
  EXPECT_NEAR(power, 2 * area, 1e-12);
}

TEST(BalloonData, DirectivityIndexOfDipoleAndBaffledPiston) {
  {
    TCurveDataListBallon list;
    Fill(list, CellCentres5(), 1, false, [](int32_t, const T3Vector& d, int32_t) {
      return Complex{std::fabs(d.z), 0};
    });
    TBallonData b;
    b.Setup_DataPoints(list, -1.0);
    EXPECT_EQ(b.NumOrgTriangles(), 4988);
    // The mean of cos^2 over the sphere is 1/3, so the index is 10 log10(3), about 4.77 dB.
    EXPECT_NEAR(DirectivityIndexDB(b), 10 * std::log10(3.0), 0.01);
  }
  for (const double ka : {0.5, 1.0, 2.0, 3.0, 5.0}) {
    SCOPED_TRACE(ka);
    TCurveDataListBallon list;
    Fill(list, CellCentres5(), 1, false, [ka](int32_t, const T3Vector& d, int32_t) {
      const double th = ThetaOf(d);
      // The baffle lets nothing through to the back, so the rear half, rim included, is zero.
      if (th >= kPiHalf) return Complex{};
      const double x = ka * std::sin(th);
      // On the axis x is 0 and the quotient would be 0/0; its limit is 1, which is also the peak
      // that DirectivityIndexDB relies on.
      return Complex{x < 1e-12 ? 1.0 : std::fabs(2 * Calc_BesselJ1(x) / x), 0};
    });
    TBallonData b;
    b.Setup_DataPoints(list, -1.0);
    // For ka = 1, J1(2) is about 0.577, so the ratio is 1 / 0.423 and the index about 3.7 dB. For
    // small ka it tends to 3 dB, the value of a half space.
    const double expected = 10 * std::log10(ka * ka / (1 - Calc_BesselJ1(2 * ka) / ka));
    // Wider than for the dipole, because the amplitude jumps at the rim and triangles across it
    // interpolate over the step.
    EXPECT_NEAR(DirectivityIndexDB(b), expected, 0.1);
  }
}

TEST(BalloonData, PowerStopsWhenEscapeIsPressed) {
  TCurveDataListBallon list;
  Fill(list, CellCentres5(), 1, false, Constant({1, 0}));
  TBallonData b;
  b.Setup_DataPoints(list, -1.0);
  int32_t queries = 0;
  double area = 0, power = 0;
  try {
    b.Calc_APower(100, false, area, power, [&queries] { return ++queries == 3; });
    // Reached only if no exception came; FAIL also leaves the test at once.
    FAIL() << "not stopped";
  } catch (const EMTAbort& e) {
    EXPECT_STREQ(e.what(), "The process has been aborted");
  }
  // Exactly three: after the answer true the calculation must not ask again.
  EXPECT_EQ(queries, 3);
  // The platform's Escape check, installed as the GUI does.
  g_escapeQueries = 0;
  platform::Install_EscapeHooks(&EscapeAtThirdQuery, nullptr);
  // Without the last argument the platform's check is asked. EXPECT rather than ASSERT makes sure
  // that the removal of the hook below still runs.
  EXPECT_THROW(b.Calc_APower(100, false, area, power), EMTAbort);
  // The hook is global, so leaving it installed would carry over into later tests.
  platform::Install_EscapeHooks(nullptr, nullptr);
  EXPECT_EQ(g_escapeQueries, 3);
  EXPECT_NO_THROW(b.Calc_APower(100, false, area, power));
}

TEST(BalloonData, ResamplingAUniformBalloonGivesItsValue) {
  TIcosahedronFaces f;
  TIcosahedronVertices v;
  Build_Icosahedron(f, v);
  const Complex z0{0.7, -0.2};
  TCurveDataListBallon list;
  Fill(list, T3VectorVector(v.begin(), v.end()), 3, true, Constant(z0));
  TBallonData b;
  b.Setup_DataPoints(list, -1.0);
  ASSERT_EQ(b.NumOrgTriangles(), 20);
  for (const T3Vector& d : RandomUnit(50, 9)) {
    TCurveDataGraph cd(nullptr);
    cd.ExtParam.CoordType = gcs_Cartesian;
    // The length 3 is deliberate: only the direction of the coordinate may matter.
    cd.ExtParam.Coord = Vec3_Scale(d, 3.0);
    b.Calc_ContourCurveDataOnProjectionArc(&cd);
    ASSERT_EQ(cd.NumPoints(), 3);
    for (int32_t k = 0; k < 3; ++k) {
      // Interpolation weights that sum to 1 reproduce a constant, so the result is z0 wherever the
      // direction falls in its triangle.
      EXPECT_NEAR(cd.Get_Value_Org(k).x, z0.x, 1e-12);
      EXPECT_NEAR(cd.Get_Value_Org(k).y, z0.y, 1e-12);
      EXPECT_EQ(cd.Get_xAxisValue(k), 100.0 * (k + 1));
    }
    // Two half weights accumulate to the value.
    int32_t hint = -1;
    TCurveDataGraph acc(nullptr);
    acc.Reset_Add(3, 1);
    // The kernel adds onto points that exist, so the target gets its three parameter values with
    // zero data first.
    for (int32_t k = 0; k < 3; ++k) acc.Point_Add(100.0 * (k + 1), Complex{});
    b.Calc_SpatialResamplingKernel(d, 0.5, acc, hint);
    b.Calc_SpatialResamplingKernel(d, 0.5, acc, hint);
    EXPECT_GE(hint, 0);
    EXPECT_NEAR(acc.Get_Value_Org(1).x, z0.x, 1e-12);
    EXPECT_NEAR(acc.Get_Value_Org(1).y, z0.y, 1e-12);
    // A continuous-phase target takes only the real part.
    acc.Reset_Mod();
    acc.SetIsContPhase(true);
    // Weight 1 onto a cleared target: had the earlier sum stayed, x would be 1.4 instead of 0.7.
    b.Calc_SpatialResamplingKernel(d, 1.0, acc, hint);
    EXPECT_NEAR(acc.Get_Value_Org(2).x, z0.x, 1e-12);
    EXPECT_EQ(acc.Get_Value_Org(2).y, 0.0);
    EXPECT_FALSE(cd.IsContPhase());
  }
  EXPECT_THROW(b.Calc_ContourCurveDataOnProjectionArc(nullptr), EMTSystem);
}

TEST(BalloonData, PointCurvesAndTextsForTheViews) {
  TCurveDataListBallon list;
  // Point 4 is the north pole, and its value at parameter index 2 is 4 + 2i, so both indices can
  // be read from the result.
  Fill(list, {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}, 3, true,
       [](int32_t c, const T3Vector&, int32_t i) {
         return Complex{1.0 * c, 1.0 * i};
       });
  list.SetOrgInfoStr("line one\r\nline two");
  TBallonData b;
  b.Setup_DataPoints(list, -1.0);
  EXPECT_EQ(b.Get_NumParameters(), 3);
  EXPECT_EQ(b.Get_ParameterValue(2), 300.0);
  TCurveDataGraph cd(nullptr);
  // The coordinate type set by the caller is kept, and the point's direction is delivered in it.
  cd.ExtParam.CoordType = gcs_Spherical;
  b.PointDataToCD(4, cd);
  EXPECT_EQ(cd.NumPoints(), 3);
  EXPECT_EQ(cd.Get_Value_Org(2), (Complex{4, 2}));
  EXPECT_EQ(cd.ExtParam.CoordType, gcs_Spherical);
  EXPECT_NEAR(cd.ExtParam.Coord.theta(), 0.0, 1e-12);
  std::vector<std::unique_ptr<TTriObj>> tris;
  b.Get_TrisOfPoint_NoRot(4, tris);
  // The six axis directions form an octahedron, where four triangles meet at each corner; each is
  // returned with the requested point as P1.
  EXPECT_EQ(tris.size(), 4u);
  for (const auto& t : tris) EXPECT_EQ(t->Tri.P1, b.Get_PointCoord(4));
  TStringVector lines;
  b.Get_OrgProperties(99, lines);
  // The two-line origin text is split at its line break and takes up the last two of the nine
  // lines.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "Info of origin");
  EXPECT_EQ(lines[4], "ID = 99");
  EXPECT_EQ(lines[7], "line one");
  EXPECT_EQ(lines[8], "line two");
  b.SetUserLegendStr("mine");
  // A legend set by the user wins, even over an automatic one set later.
  b.SetLegendStr("auto");
  EXPECT_EQ(b.LegendStr(), "mine");
}
