#include "W_MathMuller.h"

#include <algorithm>
#include <cmath>

#include "W_MathZ.h"

namespace {

constexpr double kStart = 0.125;       // half-width of the first three points without scaling
constexpr int kMaxIterations = 300;    // per root
constexpr int kMaxHalvings = 20;       // per iteration
constexpr double kZero = 1e-32;        // a function value or coefficient below this is zero
constexpr double kRealTol = 1e-8;      // a root is real when abs(Im) <= abs(Re) * kRealTol
constexpr double kStepTol = 2e-16;     // stop when the step is at most this times the point

double Abs1(const Complex& z) { return Complex_Abs1(z.x, z.y); }
Complex Sub(const Complex& a, const Complex& b) { return Complex{a.x - b.x, a.y - b.y}; }
Complex Add(const Complex& a, const Complex& b) { return Complex{a.x + b.x, a.y + b.y}; }
Complex Mul(const Complex& a, const Complex& b) { return Complex{a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x}; }
Complex Div(const Complex& a, const Complex& b) {
  // Smith's division: no overflow of the squared modulus for the large and small values of an iteration.
  if (std::fabs(b.x) >= std::fabs(b.y)) {
    const double r = b.y / b.x, d = b.x + b.y * r;
    return Complex{(a.x + a.y * r) / d, (a.y - a.x * r) / d};
  }
  const double r = b.x / b.y, d = b.y + b.x * r;
  return Complex{(a.x * r + a.y) / d, (a.y * r - a.x) / d};
}

// Divides the working polynomial C[iu..n] by (x - r); the quotient takes C[iu+1..n].
void DeflateReal(int32_t n, int32_t iu, TZahlVector& C, double r) {
  for (int32_t i = n - 1; i >= iu + 1; --i) C[i] += C[i + 1] * r;
}

}  // namespace

double Complex_Abs1(double x, double y) { return std::fabs(x) + std::fabs(y); }

void Poly_EvalDeflated(int32_t n, int32_t iu, const TZahlVector& C, Complex& F, const Complex& x) {
  if (x.y != 0.0) {
    Complex f{C[n], 0.0};
    for (int32_t i = n - 1; i >= iu; --i) {
      f = Mul(f, x);
      f.x += C[i];
    }
    F = f;
    return;
  }
  double f = C[n];
  for (int32_t i = n - 1; i >= iu; --i) f = f * x.x + C[i];
  F = Complex{f, 0.0};
}

void Muller_QuadStep(const Complex& a, const Complex& b, const Complex& c, Complex& h) {
  // d = b^2 - 4ac; S = Sqrt(d) from the modulus t of d.
  const Complex bb = Mul(b, b), ac = Mul(a, c);
  const Complex d{bb.x - 4.0 * ac.x, bb.y - 4.0 * ac.y};
  const double t = std::hypot(d.x, d.y);
  Complex s{std::sqrt(std::max(0.0, (t + d.x) / 2.0)), std::sqrt(std::max(0.0, (t - d.x) / 2.0))};
  if (d.y < 0.0) s.y = -s.y;
  // Re(b conj S) <= 0 makes abs(b - S) the larger of abs(b -+ S).
  if (b.x * s.x + b.y * s.y > 0.0) s = Complex{-s.x, -s.y};
  const Complex num{-2.0 * c.x, -2.0 * c.y};
  h = Div(num, Sub(b, s));
}

void Poly_RootsMuller(bool ScaleIt, int32_t n, const TZahlVector& A, TZahlVector& Im, TZahlVector& Re) {
  if (n < 1) throw Exception("Degree of polynom is zero");
  const size_t need = static_cast<size_t>(n) + 1;
  if (A.size() < need || Re.size() < need || Im.size() < need) throw ERangeError();
  if (A[n] == 0.0) throw Exception("Highest coefficient of polynom is zero");
  if (n == 1) {
    Re[0] = -A[0] / A[1];
    Im[0] = 0.0;
    return;
  }
  if (n == 2) {
    Complex z1, z2;
    Solve_QuadraticCoeffs(A, z1, z2);
    if (Complex_Abs(z2) < Complex_Abs(z1)) std::swap(z1, z2);
    Re[0] = z1.x;
    Im[0] = z1.y;
    Re[1] = z2.x;
    Im[1] = z2.y;
    return;
  }
  for (int32_t i = 0; i <= n; ++i) {
    Re[i] = A[i];
    Im[i] = 0.0;
  }
  double scale = 1.0;
  if (ScaleIt) {
    // Monic, then x -> scale * x so that the largest root bound becomes 1.
    const double m = std::fabs(A[n]);
    scale = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      if (Re[i] == 0.0) continue;
      Re[i] /= m;
      scale = std::max(scale, std::pow(std::fabs(Re[i]), 1.0 / (n - i)));
    }
    Re[n] = A[n] / m;
    if (scale != 1.0 && scale > 0.0) {
      double p = 1.0;
      for (int32_t i = n - 1; i >= 0; --i) {
        p *= scale;
        Re[i] /= p;
      }
    }
  }
  // A scale of 0 means every coefficient below A[n] is 0: all roots are 0 and found without scaling back.
  const double back = scale > 0.0 ? scale : 1.0;
  int32_t iu = 0;
  while (iu < n) {
    while (iu < n && std::fabs(Re[iu]) < kZero) {
      Re[iu] = 0.0;
      Im[iu] = 0.0;
      ++iu;
    }
    if (iu >= n) break;
    if (iu >= n - 1) {
      Re[n - 1] = -back * Re[n - 1] / Re[n];
      Im[n - 1] = 0.0;
      break;
    }
    double h = kStart;
    if (ScaleIt) {
      double big = 0.0;
      for (int32_t i = iu; i < n; ++i) big = std::max(big, std::fabs(Re[i]));
      h = big / 128.0;
    }
    Complex x0{-h, 0.0}, x1{h, 0.0}, x2{0.0, 0.0};
    Complex f0, f1, f2{Re[iu], 0.0};
    Poly_EvalDeflated(n, iu, Re, f0, x0);
    Poly_EvalDeflated(n, iu, Re, f1, x1);
    if (Abs1(f0) < kZero || Abs1(f1) < kZero) {
      // A start point is a root: take it and deflate by it like any other real root, so the remaining roots are
      // those of the quotient.
      const double r = Abs1(f1) <= Abs1(f0) ? x1.x : x0.x;
      DeflateReal(n, iu, Re, r);
      Re[iu] = r * back;
      Im[iu] = 0.0;
      ++iu;
      continue;
    }
    Complex h1 = Sub(x1, x0), h2 = Sub(x2, x1);
    Complex q = Div(Sub(f1, f0), h1);
    int iterations = 0;
    for (;;) {
      const Complex d1 = Div(Sub(f2, f1), h2);
      const Complex d2 = Div(Sub(d1, q), Add(h1, h2));
      const Complex b = Add(d1, Mul(h2, d2));
      h1 = h2;
      if (d2.x == 0.0 && d2.y == 0.0 && b.x == 0.0 && b.y == 0.0)
        h2 = Complex{0.5, 0.0};
      else
        Muller_QuadStep(d2, b, f2, h2);
      x1 = x2;
      x2 = Add(x2, h2);
      f1 = f2;
      q = d1;
      Poly_EvalDeflated(n, iu, Re, f2, x2);
      for (int k = 0; k < kMaxHalvings && Abs1(f2) > n * Abs1(f1); ++k) {
        h2 = Complex{h2.x / 2.0, h2.y / 2.0};
        x2 = Sub(x2, h2);
        Poly_EvalDeflated(n, iu, Re, f2, x2);
      }
      if (++iterations > kMaxIterations) throw Exception("Cannot find zero");
      if (Abs1(f2) <= kZero || Abs1(h2) <= kStepTol * Abs1(x2)) break;
    }
    if (Abs1(f1) < Abs1(f2)) x2 = x1;
    if (std::fabs(x2.y) <= std::fabs(x2.x) * kRealTol) {
      DeflateReal(n, iu, Re, x2.x);
      Re[iu] = x2.x * back;
      Im[iu] = 0.0;
      ++iu;
    } else {
      // Divide by x^2 - 2u x + (u^2 + v^2); the quotient takes Re[iu+2..n].
      const double u = x2.x, v = x2.y, p = u * u + v * v;
      Re[n - 1] += 2.0 * u * Re[n];
      for (int32_t i = n - 2; i >= iu + 2; --i) Re[i] += 2.0 * u * Re[i + 1] - p * Re[i + 2];
      const double av = std::fabs(v);
      Re[iu] = u * back;
      Im[iu] = -av * back;
      Re[iu + 1] = u * back;
      Im[iu + 1] = av * back;
      iu += 2;
    }
  }
  Re[n] = 0.0;
  Im[n] = 0.0;
}
