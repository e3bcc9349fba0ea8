#include "W_MathMuller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "W_MathZ.h"

namespace {

constexpr double kStart = 0.125;     // half-width of the first three points without scaling
constexpr int kMaxIterations = 300;  // per root
constexpr int kMaxHalvings = 20;     // per iteration
constexpr double kZero = 1e-32;      // a function value or coefficient below this is zero
constexpr double kRealTol = 1e-8;    // a root is real when abs(Im) <= abs(Re) * kRealTol
constexpr double kStepTol = 2e-16;   // stop when the step is at most this times the point
constexpr int kRestarts = 3;         // complex restarts of one root after its iterations ran out

double Abs1(const Complex& z) { return Complex_Abs1(z.x, z.y); }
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

// Whether the constant term C[iu] of the working polynomial counts as zero (a root 0).  Without scaling a coefficient
// below kZero is zero.  The scaled polynomial has roots of modulus up to about 1 but may have many far smaller
// (the Bessel denominators have roots near 1/n after scaling), so that its constant term, the product of the roots,
// is legitimately far below kZero: there it counts as zero only when the smallest root it implies,
// min over k of abs(C[iu]/C[iu+k])^(1/k), is below kZero.  An exact 0 is zero either way.
bool IsZeroConstant(bool scaled, int32_t n, int32_t iu, const TZahlVector& C) {
  const double c0 = std::fabs(C[iu]);
  if (!scaled || c0 == 0.0) return c0 < kZero;
  double t = kZero;
  for (int32_t k = iu + 1; k <= n && t > 0.0; ++k, t *= kZero)
    if (c0 < t * std::fabs(C[k])) return true;
  return false;
}

// Rounding-error bound of the Horner value of C[iu..n] at a point of modulus r: m * eps * sum abs(C[i]) r^(i-iu),
// m = n - iu.  A point whose value is below it is a root of a polynomial whose coefficients differ from C by a few
// units in the last place.
double HornerNoise(int32_t n, int32_t iu, const TZahlVector& C, double r) {
  double s = std::fabs(C[n]);
  for (int32_t i = n - 1; i >= iu; --i) s = s * r + std::fabs(C[i]);
  return (n - iu) * std::numeric_limits<double>::epsilon() * s;
}

}  // namespace

double Complex_Abs1(double x, double y) { return std::fabs(x) + std::fabs(y); }

void Poly_EvalDeflated(int32_t n, int32_t iu, const TZahlVector& C, Complex& F, const Complex& x) {
  if (x.y != 0.0) {
    Complex f{C[n], 0.0};
    for (int32_t i = n - 1; i >= iu; --i) {
      f = Complex_Mul(f, x);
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
  Complex sa = a, sb = b, sc = c;
  for (int pass = 0;; ++pass) {
    // d = b^2 - 4ac; S = Sqrt(d) from the modulus t of d.
    const Complex bb = Complex_Mul(sb, sb), ac = Complex_Mul(sa, sc);
    const Complex d{bb.x - 4.0 * ac.x, bb.y - 4.0 * ac.y};
    const double t = std::hypot(d.x, d.y);
    if (!std::isfinite(t) && pass == 0) {
      // b^2 or ac overflowed (the values of an unscaled polynomial of high degree reach 1e180 and more).  The step
      // does not change when a, b and c are scaled alike; a power of two scales them exactly.
      const double m = std::max({Abs1(a), Abs1(b), Abs1(c)});
      if (std::isfinite(m) && m > 0.0) {
        const int e = -std::ilogb(m);
        sa = Complex{std::ldexp(a.x, e), std::ldexp(a.y, e)};
        sb = Complex{std::ldexp(b.x, e), std::ldexp(b.y, e)};
        sc = Complex{std::ldexp(c.x, e), std::ldexp(c.y, e)};
        continue;
      }
    }
    Complex s{std::sqrt(std::max(0.0, (t + d.x) / 2.0)), std::sqrt(std::max(0.0, (t - d.x) / 2.0))};
    if (d.y < 0.0) s.y = -s.y;
    // Re(b conj S) <= 0 makes abs(b - S) the larger of abs(b -+ S).
    if (sb.x * s.x + sb.y * s.y > 0.0) s = Complex{-s.x, -s.y};
    const Complex num{-2.0 * sc.x, -2.0 * sc.y};
    h = Div(num, Complex_Sub(sb, s));
    return;
  }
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
      // The running product scale^(n-i) overflows a double at high degree (5050^100 for the Bessel denominator of
      // degree 100) while the quotient Re[i]/scale^(n-i) is representable; from there on the product is carried in
      // long double.
      double p = 1.0;
      long double pl = 1.0L;
      for (int32_t i = n - 1; i >= 0; --i) {
        p *= scale;
        pl *= scale;
        Re[i] = std::isfinite(p) ? Re[i] / p : static_cast<double>(Re[i] / pl);
      }
    }
  }
  // A scale of 0 means every coefficient below A[n] is 0: all roots are 0 and found without scaling back.
  const double back = scale > 0.0 ? scale : 1.0;
  int32_t iu = 0;
  while (iu < n) {
    while (iu < n && IsZeroConstant(ScaleIt, n, iu, Re)) {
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
    // A function value counts as zero below fZero: kZero without scaling; with scaling kZero relative to the value
    // at 0 (the constant term), as the scaled values near the roots can be far below kZero (see IsZeroConstant).
    const double fZero = ScaleIt ? kZero * std::fabs(Re[iu]) : kZero;
    Complex x0{-h, 0.0}, x1{h, 0.0}, x2{0.0, 0.0};
    Complex f0, f1, f2{Re[iu], 0.0};
    Poly_EvalDeflated(n, iu, Re, f0, x0);
    Poly_EvalDeflated(n, iu, Re, f1, x1);
    if (Abs1(f0) < fZero || Abs1(f1) < fZero) {
      // A start point is a root: take it and deflate by it like any other real root, so the remaining roots are
      // those of the quotient.
      const double r = Abs1(f1) <= Abs1(f0) ? x1.x : x0.x;
      DeflateReal(n, iu, Re, r);
      Re[iu] = r * back;
      Im[iu] = 0.0;
      ++iu;
      continue;
    }
    // Attempt 0 starts on the real axis.  With real coefficients every iterate then stays real until a quadratic
    // step has a negative discriminant; at high degree, where the values near the real axis are lost in rounding
    // noise, that may never come, a spurious real root is taken or the 300 iterations run out.  When they run out,
    // the search for this root starts again (up to kRestarts times) from three points on an arc of the circle whose
    // radius is the geometric mean of the remaining roots' moduli, about the directions 2pi/3, pi/3 and pi/2 in the
    // upper half plane (a direction and its conjugate would give conjugate runs).  Where attempt 0 succeeds, the
    // run is unchanged.
    static const Complex kTurn[kRestarts + 1] = {
        {1.0, 0.0}, {-0.5, 0.86602540378443865}, {0.5, 0.86602540378443865}, {0.0, 1.0}};
    for (int attempt = 0;; ++attempt) {
      const Complex w = kTurn[attempt];
      if (attempt > 0) {
        double rg = std::pow(std::fabs(Re[iu] / Re[n]), 1.0 / (n - iu));
        if (!std::isfinite(rg) || rg == 0.0) rg = h;
        x2 = Complex{rg * w.x, rg * w.y};
        x1 = Complex_Mul(x2, Complex{std::cos(0.2), std::sin(0.2)});
        x0 = Complex_Mul(x2, Complex{std::cos(0.2), -std::sin(0.2)});
        Poly_EvalDeflated(n, iu, Re, f0, x0);
        Poly_EvalDeflated(n, iu, Re, f1, x1);
        Poly_EvalDeflated(n, iu, Re, f2, x2);
      }
      // The first run lets a value grow up to n times per step.  A restarted search halves every step that does not
      // decrease the value, so that it cannot cycle between points as the first run may.
      const double grow = attempt > 0 ? 1.0 : static_cast<double>(n);
      Complex h1 = Complex_Sub(x1, x0), h2 = Complex_Sub(x2, x1);
      Complex q = Div(Complex_Sub(f1, f0), h1);
      int iterations = 0;
      bool found = true;
      for (;;) {
        const Complex d1 = Div(Complex_Sub(f2, f1), h2);
        const Complex d2 = Div(Complex_Sub(d1, q), Complex_Add(h1, h2));
        const Complex b = Complex_Add(d1, Complex_Mul(h2, d2));
        h1 = h2;
        if (d2.x == 0.0 && d2.y == 0.0 && b.x == 0.0 && b.y == 0.0)
          h2 = Complex{0.5, 0.0};
        else
          Muller_QuadStep(d2, b, f2, h2);
        x1 = x2;
        x2 = Complex_Add(x2, h2);
        f1 = f2;
        q = d1;
        Poly_EvalDeflated(n, iu, Re, f2, x2);
        for (int k = 0; k < kMaxHalvings && Abs1(f2) > grow * Abs1(f1); ++k) {
          h2 = Complex{h2.x / 2.0, h2.y / 2.0};
          x2 = Complex_Sub(x2, h2);
          Poly_EvalDeflated(n, iu, Re, f2, x2);
        }
        if (++iterations > kMaxIterations) {
          found = false;
          break;
        }
        if (Abs1(f2) <= fZero || Abs1(h2) <= kStepTol * Abs1(x2)) break;
        // A restarted search also ends where the value is lost in the rounding of its evaluation: at high degree
        // the values near the roots are at that level, so the step never shrinks to kStepTol there.
        if (attempt > 0 && std::hypot(f2.x, f2.y) <= HornerNoise(n, iu, Re, std::hypot(x2.x, x2.y))) break;
      }
      if (found) break;
      if (attempt == kRestarts) throw Exception("Cannot find zero");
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
