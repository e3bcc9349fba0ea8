#pragma once

// The arc-ball of the 3-D balloon view: it turns the view with the mouse (a free rotation by quaternions, or one
// of three Euler modes in which the mouse motion drives two of three angles) and with the keyboard, and keeps the
// committed rotation as a GL matrix.  Also the octant test of the balloon mesher.  Qt-free.

#include <cstdint>
#include <string>

#include "W_OpenGL.h"
#include "W_Stream.h"
#include "W_Utils.h"

// glr_EulerX and glr_EulerY let the horizontal motion drive the y angle, glr_EulerZ the z angle; the vertical
// motion drives the x angle.
enum TGLRotationTypes : int32_t { glr_ArcBall, glr_EulerX, glr_EulerY, glr_EulerZ };

class TArcBall {
 public:
  // The rotation type and the angles (degrees) of the first view.
  TArcBall(TGLRotationTypes aRotType, const T3Vector& AxisAngles);

  // Both ball points to the identity, the committed and the moving matrix to GL_MatrixFromEulerDeg(aAxisAngles).
  void Set_RotAngles(const T3Vector& aAxisAngles);
  // The rotation readout (degrees): in the Euler modes the stored angles; for the arc-ball read from the
  // committed matrix m: x = -atan2(-m[6], m[5]) in (-360, 0], y = atan2(-m[8], m[0]) in [0, 360),
  // z = asin(m[4]).  The initial view (-60, 0, 0) reads (-60, 0, 0).
  T3Vector Get_RotAngles() const;
  // The angles whose GL_MatrixFromEulerDeg is the committed matrix (x and z in [0, 360), y in [-90, 90]); in the
  // Euler modes the stored angles.  Leaving the arc-ball and setting a matrix keep the view through these.
  T3Vector Get_ViewEulerAngles() const;
  // "X=%5.1f°, Y=%5.1f°, Z=%5.1f°" of Get_RotAngles, with '.' whatever the locale.
  std::string Get_RotAnglesStr() const;
  void Set_OpenGLMatrix(const TOpenGLMatrix4& aValue);
  // The moving matrix during a drag that changed it, else the committed one.
  const TOpenGLMatrix4& Get_OpenGLMatrix() const { return FHasMoved ? FmNow : FmDown; }
  // Leaving the arc-ball keeps its rotation as Euler angles.
  void Set_RotType(TGLRotationTypes aRotType);
  TGLRotationTypes Get_RotType() const { return FRotType; }

  // A drag in aRect (window pixels; the ball's radius is a quarter of the rectangle); aHorizConstrain (Ctrl)
  // keeps the motion horizontal.  Mouse points are snapped to multiples of 10 pixels.
  void MouseDown(TPoint aMousePoint, const TRect& aRect, bool aHorizConstrain);
  void MouseMove(TPoint aMousePoint, const TRect& aRect, bool aHorizConstrain);
  // Commits the drag's rotation.
  void MouseUp();
  // One key step: 0.01 aIncr on the ball (committed at once), aIncr degrees in the Euler modes.
  void KeyDown(double aIncr, TDirTypes aDirType);
  // KeyDown(0.5, dtRight).
  void AutoRotation();

  // Block version 1: 4 dummy bytes, the Euler angles (three doubles), the 16 singles of the committed matrix.
  void StreamWriter(TWStreamer& S) const;
  // Reads the block above; a truncated block or a non-finite value raises the broken-stream error and changes
  // nothing.  The ball points, the moving matrix, the rotation type and the drag flag stay as they are.
  void StreamReader(TWStreamer& S);

  // State, for tests and the view.
  const TQuaternion& vNow() const { return FvNow; }
  const TQuaternion& vDown() const { return FvDown; }
  const TOpenGLMatrix4& mNow() const { return FmNow; }
  const TOpenGLMatrix4& mDown() const { return FmDown; }
  const T3Vector& EulerAngles() const { return FEulerAngles; }
  bool HasMoved() const { return FHasMoved; }

 private:
  // FmNow := FmDown x the rotation from FvDown to FvNow on the unit ball.
  void UpdateBall();
  // Wraps the Euler angles to the remainder by 360 and rebuilds both matrices from them.
  void CommitEuler();

  TQuaternion FvNow{0, 0, 0, 1};
  TQuaternion FvDown{0, 0, 0, 1};
  TOpenGLMatrix4 FmNow{};
  TOpenGLMatrix4 FmDown{};
  T3Vector FEulerAngles;
  TPoint FMouseStart;
  bool FHasMoved = false;
  TGLRotationTypes FRotType = glr_ArcBall;
};

// The rotation matrix of the quaternion q (with s = 2 / |q|^2; the zero quaternion gives the zero 3 x 3 block) as
// 16 values with M[k * 4 + j] = R(k, j) and the fourth row and column (0, 0, 0, 1).
TOpenGLMatrix4 ArcBall_QuatToMatrix(const TQuaternion& q);
// C[i][j] = sum over k of A[i][k] B[k][j], the 16 values read as 4 x 4 in storage order.
TOpenGLMatrix4 ArcBall_MatMul(const TOpenGLMatrix4& A, const TOpenGLMatrix4& B);

// True when aSphereParts is empty or holds the octant of the direction aPos = (r, theta, phi) in radians: the
// upper octants 1..4 for |theta| < pi/2, the lower 5..8 otherwise, each half split by phi at pi/2, pi, 3 pi/2.
bool Is_InSphereParts(TSpherePartSet aSphereParts, const T3Vector& aPos);
