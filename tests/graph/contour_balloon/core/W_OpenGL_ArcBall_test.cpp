#include "W_OpenGL_ArcBall.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <limits>
#include <numbers>

#include "W_Math2.h"

namespace {

constexpr double kArcTestDegToRad = std::numbers::pi / 180.0;

// The 3 x 3 block of 16 stored values as a matrix: element (i, j) = M[i * 4 + j].
Eigen::Matrix3d Block(const TOpenGLMatrix4& M) {
  Eigen::Matrix3d R;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      R(i, j) = M[i * 4 + j];
    }
  }
  return R;
}

void ExpectBlockNear(const TOpenGLMatrix4& M, const Eigen::Matrix3d& want, double tol, const std::string& what) {
  const Eigen::Matrix3d got = Block(M);
  EXPECT_LT((got - want).cwiseAbs().maxCoeff(), tol + 1e-300) << what << "\ngot\n" << got << "\nwant\n" << want;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(M[k * 4 + 3], 0.0f) << what;
    EXPECT_EQ(M[12 + k], 0.0f) << what;
  }
  EXPECT_EQ(M[15], 1.0f) << what;
}

// The ball point of a window point in the rectangle (0, 0, 399, 399): centre 200, radius 100.
const TRect kBallRect{0, 0, 399, 399};

// The reference of one drag: the matrix of the quaternion from a to b (a x b, a . b), conjugated, through Eigen.
Eigen::Matrix3d DragReference(const Eigen::Vector3d& a, const Eigen::Vector3d& b) {
  const Eigen::Vector3d c = a.cross(b);
  Eigen::Quaterniond q(a.dot(b), -c.x(), -c.y(), -c.z());
  return q.normalized().toRotationMatrix();
}

Eigen::Vector3d OntoBall(double x, double y) {
  const double r2 = x * x + y * y;
  if (r2 > 1) {
    return {x / std::sqrt(r2), y / std::sqrt(r2), 0};
  }
  return {x, y, std::sqrt(1 - r2)};
}

TEST(ArcBall, EulerAnglesReadInFixedWidthFields) {
  const TArcBall ball(glr_EulerX, {-60, 0, 0});
  EXPECT_EQ(ball.Get_RotAnglesStr(), "X=-60.0°, Y=  0.0°, Z=  0.0°");
  const TArcBall other(glr_EulerZ, {5.25, 123.44, -0.4});
  EXPECT_EQ(other.Get_RotAnglesStr(), "X=  5.3°, Y=123.4°, Z= -0.4°");
}

TEST(ArcBall, QuarterWidthDragFromTheCentreTurnsHalfAroundTheVertical) {
  TArcBall ball(glr_ArcBall, {0, 0, 0});
  ball.MouseDown({200, 200}, kBallRect, false);
  EXPECT_FALSE(ball.HasMoved());
  ball.MouseMove({100, 200}, kBallRect, false);
  EXPECT_TRUE(ball.HasMoved());
  const Eigen::Matrix3d halfTurn = Eigen::AngleAxisd(std::numbers::pi, Eigen::Vector3d::UnitY()).toRotationMatrix();
  ExpectBlockNear(ball.Get_OpenGLMatrix(), halfTurn, 1e-6, "quarter width");
  // Farther the point stays on the rim.
  ball.MouseMove({20, 200}, kBallRect, false);
  ExpectBlockNear(ball.Get_OpenGLMatrix(), halfTurn, 1e-6, "beyond the rim");
  // Until MouseUp the committed matrix is the old one.
  ExpectBlockNear(ball.mDown(), Eigen::Matrix3d::Identity(), 0, "before MouseUp");
  ball.MouseUp();
  EXPECT_FALSE(ball.HasMoved());
  ExpectBlockNear(ball.Get_OpenGLMatrix(), halfTurn, 1e-6, "committed");
}

TEST(ArcBall, EveryDragIsTheProductOfQuaternionMatrices) {
  // Drags from a committed view that is not the identity; points are multiples of 10 so that snapping keeps them.
  TArcBall ball(glr_ArcBall, {20, -35, 50});
  Eigen::Matrix3d expected = Block(ball.mDown()).cast<double>();
  const TPoint drags[][2] = {
      {{200, 200}, {250, 170}}, {{130, 260}, {180, 210}}, {{310, 90}, {400, 300}}, {{200, 200}, {200, 200}}};
  for (const auto& d : drags) {
    ball.MouseDown(d[0], kBallRect, false);
    ball.MouseMove(d[1], kBallRect, false);
    const Eigen::Vector3d a = OntoBall(-(d[0].X - 200.0) / 100.0, (d[0].Y - 200.0) / 100.0);
    const Eigen::Vector3d b = OntoBall(-(d[1].X - 200.0) / 100.0, (d[1].Y - 200.0) / 100.0);
    expected = expected * DragReference(a, b);
    ExpectBlockNear(ball.Get_OpenGLMatrix(), expected, 1e-5, "drag");
    ball.MouseUp();
    expected = Block(ball.mDown());
  }
}

TEST(ArcBall, CtrlDragTurnsOnlyAboutTheVertical) {
  TArcBall ball(glr_ArcBall, {0, 0, 0});
  ball.MouseDown({170, 120}, kBallRect, true);
  ball.MouseMove({240, 310}, kBallRect, true);
  EXPECT_EQ(ball.vNow().y, 0.0);
  EXPECT_EQ(ball.vDown().y, 0.0);
  const Eigen::Matrix3d R = Block(ball.Get_OpenGLMatrix());
  // The vertical (y) axis stays fixed: a rotation about it.
  EXPECT_NEAR((R * Eigen::Vector3d::UnitY() - Eigen::Vector3d::UnitY()).norm(), 0, 1e-6);
  EXPECT_GT((R - Eigen::Matrix3d::Identity()).norm(), 0.1);
}

TEST(ArcBall, AutoRotationTurnsTheCommittedViewByTwiceArcsinOfAHalfPercent) {
  TArcBall ball(glr_ArcBall, {0, 0, 0});
  const double step = 2 * std::asin(0.005);
  for (int n = 1; n <= 3; ++n) {
    ball.AutoRotation();
    const Eigen::AngleAxisd turned(Eigen::Matrix3d(Block(ball.mDown())));
    EXPECT_NEAR(turned.angle(), n * step, 1e-6) << n;
    EXPECT_NEAR(std::abs(turned.axis().y()), 1.0, 1e-6) << n;
  }
  EXPECT_NEAR(step / kArcTestDegToRad, 0.573, 1e-3);
}

TEST(ArcBall, KeyTable) {
  // Arc-ball: each key is one committed step from the identity ball; Euler modes change one angle each.
  struct Case {
    TDirTypes dir;
    Eigen::Vector2d ball;      // FvNow (x, y) for aIncr 10
    T3Vector eulerXY, eulerZ;  // angles after aIncr 10 from (1, 2, 3)
  };
  const Case cases[] = {{dtLeft, {0.1, 0}, {1, -8, 3}, {1, 2, -7}},
                        {dtRight, {-0.1, 0}, {1, 12, 3}, {1, 2, 13}},
                        {dtTop, {0, -0.1}, {-9, 2, 3}, {-9, 2, 3}},
                        {dtBottom, {0, 0.1}, {11, 2, 3}, {11, 2, 3}}};
  for (const Case& c : cases) {
    TArcBall ball(glr_ArcBall, {0, 0, 0});
    ball.KeyDown(10, c.dir);
    EXPECT_DOUBLE_EQ(ball.vNow().x, c.ball.x()) << c.dir;
    EXPECT_DOUBLE_EQ(ball.vNow().y, c.ball.y()) << c.dir;
    ExpectBlockNear(ball.mDown(), DragReference({0, 0, 1}, OntoBall(c.ball.x(), c.ball.y())), 1e-6, "key");
    EXPECT_EQ(ball.mDown(), ball.mNow());

    for (TGLRotationTypes type : {glr_EulerX, glr_EulerY, glr_EulerZ}) {
      TArcBall euler(type, {1, 2, 3});
      euler.KeyDown(10, c.dir);
      const T3Vector want = type == glr_EulerZ ? c.eulerZ : c.eulerXY;
      EXPECT_EQ(euler.EulerAngles(), want) << c.dir << " " << type;
      EXPECT_EQ(euler.mDown(), GL_MatrixFromEulerDeg(want));
    }
  }
}

TEST(ArcBall, EulerDragWithEqualAndOppositeMotionChangesNothingUntilALaterMove) {
  TArcBall ball(glr_EulerY, {0, 0, 0});
  const TRect rect{0, 0, 249, 249};  // W = H = 250: one pixel is one degree
  ball.MouseDown({100, 100}, rect, false);
  ball.MouseMove({80, 120}, rect, false);  // dx = -20, dy = +20
  EXPECT_FALSE(ball.HasMoved());
  EXPECT_EQ(ball.EulerAngles(), (T3Vector{0, 0, 0}));
  ball.MouseMove({90, 120}, rect,
                 false);  // measured from the drag's start: dx = -10, dy = 20 (remainders keep the sign)
  EXPECT_TRUE(ball.HasMoved());
  EXPECT_EQ(ball.EulerAngles(), (T3Vector{20, -10, 0}));
  EXPECT_EQ(ball.Get_OpenGLMatrix(), GL_MatrixFromEulerDeg({20, -10, 0}));
  // With Ctrl only the horizontal angle changes.
  ball.MouseMove({120, 180}, rect, true);
  EXPECT_EQ(ball.EulerAngles(), (T3Vector{20, 20, 0}));
}

// The readout of the arc-ball's matrix m: x = -atan2(-m[6], m[5]) in (-360, 0], y = atan2(-m[8], m[0]) in
// [0, 360), z = asin(m[4]).  Expected texts worked out from R = Rz(-z) Ry(-y) Rx(-x) stored row by row
// (m[4] = a21, m[5] = a22, m[6] = a23, m[8] = a31, m[0] = a11); e.g. (0, 30, 30): a23 = sin 30 sin 30 = 0.25,
// a22 = cos 30, so x = -(360 - atan(0.25 / cos 30)) = -343.9; a31 = sin 30, a11 = cos 30 cos 30, so
// y = 360 - atan(0.5 / 0.75) = 326.3; z = asin(-sin 30 cos 30) = -25.7.
TEST(ArcBall, ArcBallReadoutOfTheCommittedMatrix) {
  const struct {
    T3Vector angles;
    const char* text;
  } table[] = {
      {{-60, 0, 0}, "X=-60.0°, Y=  0.0°, Z=  0.0°"},   // the graph's initial view
      {{0, 0, 0}, "X=  0.0°, Y=  0.0°, Z=  0.0°"},     // no "-0.0" for the negated zero
      {{60, 0, 0}, "X=-300.0°, Y=  0.0°, Z=  0.0°"},   // x modulo 360
      {{0, 45, 0}, "X=  0.0°, Y=315.0°, Z=  0.0°"},    // y with its sign turned, in [0, 360)
      {{0, 0, 30}, "X=  0.0°, Y=  0.0°, Z=-30.0°"},    // z with its sign turned
      {{-60, 0, 30}, "X=-60.0°, Y=  0.0°, Z=-30.0°"},  // a21 = sin(-30), a23 / a22 = tan 60
      {{0, 30, 30}, "X=-343.9°, Y=326.3°, Z=-25.7°"},
  };
  for (const auto& c : table) {
    const TArcBall ball(glr_ArcBall, c.angles);
    EXPECT_EQ(ball.Get_RotAnglesStr(), c.text) << c.angles.x << " " << c.angles.y << " " << c.angles.z;
  }
  // A half turn about the vertical by keys (FvNow.x = -1 on the rim: q = (0, 1, 0, 0)): m[0] = m[10] = -1, so
  // y = atan2(0, -1) = 180.
  TArcBall turned(glr_ArcBall, {0, 0, 0});
  turned.KeyDown(100, dtRight);
  EXPECT_EQ(turned.Get_RotAnglesStr(), "X=  0.0°, Y=180.0°, Z=  0.0°");
  // The Euler modes report their own angles.
  EXPECT_EQ(TArcBall(glr_EulerY, {0, 30, 30}).Get_RotAnglesStr(), "X=  0.0°, Y= 30.0°, Z= 30.0°");
}

TEST(ArcBall, ViewAnglesRoundTripModulo360) {
  const T3Vector table[] = {{0, 0, 0},     {-60, 0, 0},    {0, 45, 0},      {0, 0, 300}, {10, 20, 30},
                            {350, -80, 5}, {123, 45, 267}, {-170, 89, -10}, {0, -30, 90}};
  for (const T3Vector& a : table) {
    TArcBall ball(glr_ArcBall, a);
    const T3Vector got = ball.Get_ViewEulerAngles();
    const T3Vector want = a;
    auto mod360 = [](double d) { return std::remainder(d, 360.0); };
    EXPECT_NEAR(mod360(got.x - want.x), 0, 1e-3) << a.x << " " << a.y << " " << a.z;
    EXPECT_NEAR(got.y, want.y, 1e-3) << a.x << " " << a.y << " " << a.z;
    EXPECT_NEAR(mod360(got.z - want.z), 0, 1e-3) << a.x << " " << a.y << " " << a.z;
    // The angles rebuild the matrix, and leaving the arc-ball keeps the view.
    const TOpenGLMatrix4 rebuilt = GL_MatrixFromEulerDeg(got);
    for (int i = 0; i < 16; ++i) {
      EXPECT_NEAR(rebuilt[i], ball.mDown()[i], 1e-5) << i;
    }
    // A rotation about one axis reads back through the readout too: x modulo 360, y and z negated.
    if ((a.y == 0) + (a.z == 0) + (a.x == 0) >= 2) {
      const T3Vector r = ball.Get_RotAngles();
      EXPECT_NEAR(mod360(r.x - a.x), 0, 1e-3);
      EXPECT_NEAR(mod360(r.y + a.y), 0, 1e-3);
      EXPECT_NEAR(mod360(r.z + a.z), 0, 1e-3);
    }
  }
  // A dragged view (not built from angles) also survives the change of rotation type.
  TArcBall ball(glr_ArcBall, {0, 0, 0});
  ball.MouseDown({200, 200}, kBallRect, false);
  ball.MouseMove({260, 150}, kBallRect, false);
  ball.MouseUp();
  const TOpenGLMatrix4 dragged = ball.mDown();
  ball.Set_RotType(glr_EulerX);
  ball.KeyDown(0, dtLeft);  // rebuilds the matrix from the kept angles
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(ball.mDown()[i], dragged[i], 1e-5) << i;
  }
  // At the gimbal lock (y = +-90) the matrix is still rebuilt.
  for (double y : {90.0, -90.0}) {
    TArcBall locked(glr_ArcBall, {30, y, 40});
    const TOpenGLMatrix4 rebuilt = GL_MatrixFromEulerDeg(locked.Get_ViewEulerAngles());
    for (int i = 0; i < 16; ++i) {
      EXPECT_NEAR(rebuilt[i], locked.mDown()[i], 1e-3) << y << " " << i;
    }
  }
}

TEST(ArcBall, StreamRoundTripAndBrokenBlocks) {
  TArcBall source(glr_ArcBall, {10, 20, 30});
  source.KeyDown(7, dtTop);
  auto S = TWStreamer::Create_Memory();
  source.StreamWriter(*S);
  const int64_t size = S->Size();
  EXPECT_EQ(size, 4 + 8 + 4 + 24 + 64 + 4);

  // The reader takes angles and committed matrix only; a drag in progress stays.
  TArcBall target(glr_EulerZ, {0, 0, 0});
  target.MouseDown({0, 0}, kBallRect, false);
  target.MouseMove({40, 0}, kBallRect, false);
  const TOpenGLMatrix4 moving = target.mNow();
  S->Seek(0);
  target.StreamReader(*S);
  EXPECT_EQ(target.mDown(), source.mDown());
  EXPECT_EQ(target.EulerAngles(), source.EulerAngles());
  EXPECT_EQ(target.mNow(), moving);
  EXPECT_EQ(target.Get_RotType(), glr_EulerZ);
  EXPECT_TRUE(target.HasMoved());

  // Truncated blocks and non-finite values: the broken-stream error, nothing changed.
  const std::string bytes(reinterpret_cast<const char*>(S->Memory()), static_cast<size_t>(size));
  std::vector<std::string> broken;
  for (int64_t cut : {int64_t{3}, int64_t{20}, size - 5}) {
    std::string b = bytes.substr(0, static_cast<size_t>(cut));
    broken.push_back(b);
  }
  for (int offset : {16, 16 + 24 + 4 * 5}) {
    std::string b = bytes;
    if (offset == 16) {
      const double nan = std::numeric_limits<double>::quiet_NaN();
      b.replace(static_cast<size_t>(offset), 8, reinterpret_cast<const char*>(&nan), 8);
    } else {
      const float inf = std::numeric_limits<float>::infinity();
      b.replace(static_cast<size_t>(offset), 4, reinterpret_cast<const char*>(&inf), 4);
    }
    broken.push_back(b);
  }
  for (const std::string& b : broken) {
    TArcBall victim(glr_ArcBall, {1, 2, 3});
    victim.MouseDown({200, 200}, kBallRect, false);
    victim.MouseMove({230, 200}, kBallRect, false);
    const TArcBall before = victim;
    auto R = TWStreamer::Create_Memory();
    R->WriteBytes(b.data(), static_cast<int32_t>(b.size()));
    R->Seek(0);
    EXPECT_THROW(victim.StreamReader(*R), EBrokenStream) << b.size();
    EXPECT_EQ(victim.mDown(), before.mDown());
    EXPECT_EQ(victim.mNow(), before.mNow());
    EXPECT_EQ(victim.EulerAngles(), before.EulerAngles());
    EXPECT_EQ(victim.vNow(), before.vNow());
    EXPECT_EQ(victim.vDown(), before.vDown());
    EXPECT_EQ(victim.HasMoved(), before.HasMoved());
  }
}

TEST(SphereParts, EmptySetPassesAllAndEachOctantItsOwnDirections) {
  constexpr double d = kArcTestDegToRad;
  const T3Vector probes[] = {{1, 45 * d, 10 * d},  {1, 45 * d, 100 * d},  {1, 45 * d, 190 * d},  {1, 45 * d, 280 * d},
                             {1, 135 * d, 10 * d}, {1, 135 * d, 100 * d}, {1, 135 * d, 190 * d}, {1, 135 * d, 280 * d}};
  for (const T3Vector& p : probes) {
    EXPECT_TRUE(Is_InSphereParts({}, p));
  }
  for (int oct = 0; oct < 8; ++oct) {
    const TSpherePartSet set{static_cast<TSpherePartTypes>(oct)};
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(Is_InSphereParts(set, probes[k]), k == oct) << oct << " " << k;
    }
  }
  // {Oct1}: theta below 90 degrees and phi in [0, 90); the borders belong to the next part.
  const TSpherePartSet oct1{spt_Oct1};
  EXPECT_TRUE(Is_InSphereParts(oct1, {1, 0, 0}));
  EXPECT_TRUE(Is_InSphereParts(oct1, {1, 89.9 * d, 89.9 * d}));
  EXPECT_FALSE(Is_InSphereParts(oct1, {1, std::numbers::pi / 2, 10 * d}));
  EXPECT_FALSE(Is_InSphereParts(oct1, {1, 10 * d, std::numbers::pi / 2}));
  EXPECT_TRUE(Is_InSphereParts({spt_Oct1, spt_Oct7}, {1, 170 * d, 200 * d}));
}

}  // namespace

namespace {

// The block's bytes as written by hand (the fuzz seed): version 1, EndPos, 4 dummy bytes, the angles (-60, 15, 30),
// the 16 singles of their matrix.
TEST(ArcBall, ReadsAHandWrittenBlock) {
  auto S =
      TWStreamer::Create_OpenFile(std::string(VANTU_SOURCE_DIR) + "/tests/fuzz/seeds/fuzz_arcball/turned_view.bin");
  TArcBall ball(glr_ArcBall, {0, 0, 0});
  ball.StreamReader(*S);
  EXPECT_EQ(ball.EulerAngles(), (T3Vector{-60, 15, 30}));
  const TOpenGLMatrix4 want = GL_MatrixFromEulerDeg({-60, 15, 30});
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(ball.mDown()[i], want[i], 1e-7) << i;
  }
  // The readout of (-60, 15, 30): a23 = -cos 30 sin 60 + sin 30 sin 15 cos 60 = -0.6853,
  // a22 = cos 30 cos 60 + sin 30 sin 15 sin 60 = 0.5451, x = -atan(0.6853 / 0.5451) = -51.5;
  // a31 = sin 15, a11 = cos 30 cos 15, y = 360 - atan(tan 15 / cos 30) = 342.8; z = asin(-sin 30 cos 15) = -28.9.
  EXPECT_EQ(ball.Get_RotAnglesStr(), "X=-51.5°, Y=342.8°, Z=-28.9°");
}

}  // namespace
