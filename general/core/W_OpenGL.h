#pragma once

// The Qt-free half of the OpenGL helpers: the GL matrix of three Euler angles and the GL colour of a stored colour
// value.  The helpers that talk to a GL context live in the platform's gl_api layer.

#include <array>

#include "W_Utils.h"

// A 4 x 4 matrix in OpenGL storage order (16 singles, column after column), handed to GL unchanged.
using TOpenGLMatrix4 = std::array<float, 16>;

// An RGB colour with channels in 0..1.
struct TGLRGB {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  friend bool operator==(const TGLRGB&, const TGLRGB&) = default;
};

// R = Rz(-z) * (Ry(-y) * Rx(-x)) of the angles (x, y, z) in degrees; the rows of R become GL's columns:
// a11, a12, a13, 0, a21, a22, a23, 0, a31, a32, a33, 0, 0, 0, 0, 1.
TOpenGLMatrix4 GL_MatrixFromEulerDeg(const T3Vector& Angles);

// The colour resolved to RGB (system colours through the installed table), each byte divided by 255: red from the
// low byte, green from the second, blue from the third.
TGLRGB ColorTo_GLRGB(TColor Colour);
