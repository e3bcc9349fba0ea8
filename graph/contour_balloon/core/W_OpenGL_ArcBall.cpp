#include "W_OpenGL_ArcBall.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "W_Math0.h"
#include "W_Procs_Geometry.h"
#include "W_Strings.h"

namespace {

constexpr TQuaternion kArcBallIdentity{0, 0, 0, 1};
constexpr double kArcBallRadToDeg = 180.0 / std::numbers::pi;

// A ball point onto the unit ball: outside the rim it is scaled onto the rim (z = 0).
T3Vector ArcBall_OntoBall(const TQuaternion& v) {
  const double r2 = v.x * v.x + v.y * v.y;
  if (r2 > 1.0) {
    const double s = 1.0 / std::sqrt(r2);
    return {v.x * s, v.y * s, 0.0};
  }
  return {v.x, v.y, std::sqrt(1.0 - r2)};
}

// Inclusive width or height raised to 10 when at most 10: the ball never gets a radius below 2.5 pixels.
double ArcBall_Span(int32_t v) { return v <= 10 ? 10.0 : static_cast<double>(v); }

std::string ArcBall_Field(double v) {
  std::string s = FloatToStr_Fixed(1, v);
  if (s.size() < 5) {
    s.insert(0, 5 - s.size(), ' ');
  }
  return s;
}

}  // namespace

TOpenGLMatrix4 ArcBall_QuatToMatrix(const TQuaternion& q) {
  TOpenGLMatrix4 M{};
  M[15] = 1.0f;
  const double n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (n == 0.0) {
    return M;
  }
  const double s = 2.0 / n;
  const double xs = q.x * s, ys = q.y * s, zs = q.z * s;
  const double wx = q.w * xs, wy = q.w * ys, wz = q.w * zs;
  const double xx = q.x * xs, xy = q.x * ys, xz = q.x * zs;
  const double yy = q.y * ys, yz = q.y * zs, zz = q.z * zs;
  M[0] = static_cast<float>(1.0 - (yy + zz));
  M[1] = static_cast<float>(xy - wz);
  M[2] = static_cast<float>(xz + wy);
  M[4] = static_cast<float>(xy + wz);
  M[5] = static_cast<float>(1.0 - (xx + zz));
  M[6] = static_cast<float>(yz - wx);
  M[8] = static_cast<float>(xz - wy);
  M[9] = static_cast<float>(yz + wx);
  M[10] = static_cast<float>(1.0 - (xx + yy));
  return M;
}

TOpenGLMatrix4 ArcBall_MatMul(const TOpenGLMatrix4& A, const TOpenGLMatrix4& B) {
  TOpenGLMatrix4 C{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) {
        sum += static_cast<double>(A[i * 4 + k]) * B[k * 4 + j];
      }
      C[i * 4 + j] = static_cast<float>(sum);
    }
  }
  return C;
}

TArcBall::TArcBall(TGLRotationTypes aRotType, const T3Vector& AxisAngles) : FRotType(aRotType) {
  Set_RotAngles(AxisAngles);
}

void TArcBall::Set_RotAngles(const T3Vector& aAxisAngles) {
  FvNow = kArcBallIdentity;
  FvDown = kArcBallIdentity;
  FmDown = GL_MatrixFromEulerDeg(aAxisAngles);
  FmNow = FmDown;
  FEulerAngles = aAxisAngles;
}

T3Vector TArcBall::Get_RotAngles() const {
  if (FRotType != glr_ArcBall) {
    return FEulerAngles;
  }
  // The readout of the committed matrix (storage order): x the negated angle of (m[5], -m[6]) in [0, 2 pi),
  // y the angle of (m[0], -m[8]) in [0, 2 pi), z the arc sine of m[4].  It gives a rotation about one axis back
  // (x modulo 360, y and z with their sign turned, as the view's matrix is built from the negated angles); for
  // turns about several axes it is a readout, not a decomposition: Get_ViewEulerAngles is that.
  const TOpenGLMatrix4& m = FmDown;
  const double x = -ArcTan2_0To2Pi(-static_cast<double>(m[6]), static_cast<double>(m[5]));
  const double y = ArcTan2_0To2Pi(-static_cast<double>(m[8]), static_cast<double>(m[0]));
  const double z = ArcSin_Safe(static_cast<double>(m[4]));
  return {x * kArcBallRadToDeg, y * kArcBallRadToDeg, z * kArcBallRadToDeg};
}

T3Vector TArcBall::Get_ViewEulerAngles() const {
  if (FRotType != glr_ArcBall) {
    return FEulerAngles;
  }
  // GL_MatrixFromEulerDeg stores R = Rz(-z) Ry(-y) Rx(-x) row by row: m[0] = a11, m[4] = a21, m[8] = a31,
  // m[9] = a32, m[10] = a33.  With a = -x, b = -y, c = -z: a31 = -sin b, a32 = cos b sin a, a33 = cos b cos a,
  // a21 = sin c cos b, a11 = cos c cos b.
  const TOpenGLMatrix4& m = FmDown;
  const double a31 = std::clamp(static_cast<double>(m[8]), -1.0, 1.0);
  T3Vector rad;
  rad.y = ArcSin_Safe(a31);
  if (std::hypot(static_cast<double>(m[0]), static_cast<double>(m[4])) < 1e-6) {
    // Gimbal lock (cos b = 0): only x - z or x + z is defined; z is taken as 0 and x from a12 and a22
    // (a12 = sin b sin a, a22 = cos a with c = 0).
    const double sb = -a31;
    rad.z = 0.0;
    rad.x = ArcTan2_0To2Pi(-static_cast<double>(m[1]) * sb, static_cast<double>(m[5]));
  } else {
    rad.x = ArcTan2_0To2Pi(-static_cast<double>(m[9]), static_cast<double>(m[10]));
    rad.z = ArcTan2_0To2Pi(-static_cast<double>(m[4]), static_cast<double>(m[0]));
  }
  return {rad.x * kArcBallRadToDeg, rad.y * kArcBallRadToDeg, rad.z * kArcBallRadToDeg};
}

std::string TArcBall::Get_RotAnglesStr() const {
  const T3Vector a = Get_RotAngles();
  return "X=" + ArcBall_Field(a.x) + "°, Y=" + ArcBall_Field(a.y) + "°, Z=" + ArcBall_Field(a.z) + "°";
}

void TArcBall::Set_OpenGLMatrix(const TOpenGLMatrix4& aValue) {
  FvNow = kArcBallIdentity;
  FvDown = kArcBallIdentity;
  FmDown = aValue;
  FmNow = FmDown;
  FEulerAngles = Get_ViewEulerAngles();
}

void TArcBall::Set_RotType(TGLRotationTypes aRotType) {
  if (FRotType == glr_ArcBall) {
    FEulerAngles = Get_ViewEulerAngles();
  }
  FRotType = aRotType;
}

void TArcBall::UpdateBall() {
  const T3Vector a = ArcBall_OntoBall(FvDown);
  const T3Vector b = ArcBall_OntoBall(FvNow);
  // q = (a x b, a . b), conjugated.
  const TQuaternion q{-(a.y * b.z - a.z * b.y), -(a.z * b.x - a.x * b.z), -(a.x * b.y - a.y * b.x),
                      a.x * b.x + a.y * b.y + a.z * b.z};
  FmNow = ArcBall_MatMul(FmDown, ArcBall_QuatToMatrix(q));
}

void TArcBall::CommitEuler() {
  FEulerAngles.x = Wrap_AngleDeg(FEulerAngles.x, 0);
  FEulerAngles.y = Wrap_AngleDeg(FEulerAngles.y, 0);
  FEulerAngles.z = Wrap_AngleDeg(FEulerAngles.z, 0);
  FmNow = GL_MatrixFromEulerDeg(FEulerAngles);
  FmDown = FmNow;
}

void TArcBall::MouseDown(TPoint aMousePoint, const TRect& aRect, bool aHorizConstrain) {
  FMouseStart = aMousePoint;
  Snap_PointToGrid10(FMouseStart);
  if (FRotType == glr_ArcBall) {
    MouseMove(aMousePoint, aRect, aHorizConstrain);
    FvDown = FvNow;
  }
  FHasMoved = false;
}

void TArcBall::MouseMove(TPoint aMousePoint, const TRect& aRect, bool aHorizConstrain) {
  TPoint P = aMousePoint;
  Snap_PointToGrid10(P);
  const TRectRec R = Rect_ToRectRec(aRect);
  switch (FRotType) {
    case glr_ArcBall: {
      FvNow = kArcBallIdentity;
      FvNow.x = -(P.X - (R.X + R.W / 2.0)) / (ArcBall_Span(R.W) / 4.0);
      FvNow.y = (P.Y - (R.Y + R.H / 2.0)) / (ArcBall_Span(R.H) / 4.0);
      if (aHorizConstrain) {
        FvNow.y = 0;
      }
      UpdateBall();
      FHasMoved = true;
      break;
    }
    case glr_EulerX:
    case glr_EulerY:
    case glr_EulerZ: {
      const int32_t dx = P.X - FMouseStart.X, dy = P.Y - FMouseStart.Y;
      FHasMoved = dx + dy != 0;
      if (FHasMoved) {
        // An empty rectangle counts as one pixel wide and high, so the angles stay finite.
        const double A = dx / static_cast<double>(std::max(R.W, 1)) * 250.0;
        const double B = aHorizConstrain ? 0.0 : dy / static_cast<double>(std::max(R.H, 1)) * 250.0;
        if (FRotType == glr_EulerZ) {
          FEulerAngles.z += A;
        } else {
          FEulerAngles.y += A;
        }
        FEulerAngles.x += B;
        CommitEuler();
        FMouseStart = P;
      }
      break;
    }
  }
}

void TArcBall::MouseUp() {
  if (FHasMoved) {
    FvDown = FvNow;
    FmDown = FmNow;
  }
  FHasMoved = false;
}

void TArcBall::KeyDown(double aIncr, TDirTypes aDirType) {
  if (FRotType == glr_ArcBall) {
    FvNow = kArcBallIdentity;
    FvDown = kArcBallIdentity;
    switch (aDirType) {
      case dtLeft:
        FvNow.x = 0.01 * aIncr;
        break;
      case dtRight:
        FvNow.x = -0.01 * aIncr;
        break;
      case dtTop:
        FvNow.y = -0.01 * aIncr;
        break;
      case dtBottom:
        FvNow.y = 0.01 * aIncr;
        break;
    }
    UpdateBall();
    FmDown = FmNow;
    return;
  }
  double& horizontal = FRotType == glr_EulerZ ? FEulerAngles.z : FEulerAngles.y;
  switch (aDirType) {
    case dtLeft:
      horizontal -= aIncr;
      break;
    case dtRight:
      horizontal += aIncr;
      break;
    case dtTop:
      FEulerAngles.x -= aIncr;
      break;
    case dtBottom:
      FEulerAngles.x += aIncr;
      break;
  }
  CommitEuler();
}

void TArcBall::AutoRotation() { KeyDown(0.5, dtRight); }

void TArcBall::StreamWriter(TWStreamer& S) const {
  S.WriteBegin(1);
  S.WriteDummyBytes(4);
  S.Write3Vector(FEulerAngles);
  for (float v : FmDown) {
    S.WriteSingle(v);
  }
  S.WriteEnd();
}

void TArcBall::StreamReader(TWStreamer& S) {
  T3Vector angles = FEulerAngles;
  TOpenGLMatrix4 m = FmDown;
  S.ReadBegin(1);
  S.ReadDummyBytes(4);
  S.Read3Vector(angles);
  for (float& v : m) {
    S.ReadSingle(v);
  }
  S.ReadEnd();
  const bool finite = std::isfinite(angles.x) && std::isfinite(angles.y) && std::isfinite(angles.z) &&
                      std::all_of(m.begin(), m.end(), [](float v) { return std::isfinite(v); });
  if (!finite) {
    throw EBrokenStream();
  }
  FEulerAngles = angles;
  FmDown = m;
}

bool Is_InSphereParts(TSpherePartSet aSphereParts, const T3Vector& aPos) {
  if (aSphereParts.IsEmpty()) {
    return true;
  }
  constexpr double kHalfPi = std::numbers::pi / 2;
  const double phi = aPos.phi();
  int quarter = 3;
  if (phi < kHalfPi) {
    quarter = 0;
  } else if (phi < std::numbers::pi) {
    quarter = 1;
  } else if (phi < 3 * kHalfPi) {
    quarter = 2;
  }
  const int lower = std::abs(aPos.theta()) < kHalfPi ? 0 : 4;
  return aSphereParts.Contains(static_cast<TSpherePartTypes>(lower + quarter));
}
