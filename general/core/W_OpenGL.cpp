/*
 * Turns Euler angles and stored colour values into the plain numbers OpenGL takes, without calling
 * GL or keeping state.
 */
#include "W_OpenGL.h"

#include <numbers>

#include "ColorCodec.h"
#include "W_Math2.h"

TOpenGLMatrix4 GL_MatrixFromEulerDeg(const T3Vector& Angles) {
  constexpr double kToRad = std::numbers::pi / 180.0;
  const T3Matrix R = Matrix3_Mul3(RotMatrix3_Z(-Angles.z * kToRad), RotMatrix3_Y(-Angles.y * kToRad),
                                  RotMatrix3_X(-Angles.x * kToRad));
  // Starts as all zeros, so the elements not set below (3, 7, 11 and 12 to 14) stay 0 and the
  // matrix carries no translation.
  TOpenGLMatrix4 M{};
  M[0] = static_cast<float>(R.a11);
  M[1] = static_cast<float>(R.a12);
  M[2] = static_cast<float>(R.a13);
  M[4] = static_cast<float>(R.a21);
  M[5] = static_cast<float>(R.a22);
  M[6] = static_cast<float>(R.a23);
  M[8] = static_cast<float>(R.a31);
  M[9] = static_cast<float>(R.a32);
  M[10] = static_cast<float>(R.a33);
  M[15] = 1.0f;
  return M;
}

TGLRGB ColorTo_GLRGB(TColor Colour) {
  const TColor rgb = ColorToRGB(Colour);
  return {ColorRed(rgb) / 255.0, ColorGreen(rgb) / 255.0, ColorBlue(rgb) / 255.0};
}
