#!/usr/bin/python3
"""Reference values of the analog filter prototypes, computed with mpmath (50 digits) and SciPy.

Run once from this folder (Debian packages python3-mpmath, python3-scipy); it rewrites
  filter_responses.csv       magnitude (dB) and phase (degrees) of the prototypes and transforms
  filter_time_responses.csv  impulse and step responses (scipy.signal.impulse / step, checked against residues)
  bessel_roots.csv           roots of the Bessel denominators of a few orders
  bessel_coeffs.csv          the Bessel denominator coefficients of a few orders, rounded to the nearest double
  factorials.csv             n! rounded to the nearest double, n = 0..170

The prototypes follow the library's definitions: Butterworth poles (-|sin t|, cos t) with t = pi/(2n) (2k+1);
Chebyshev poles the same with the real part times tanh(asinh(1/e)/n), e = sqrt(10^(R/10) - 1), gain D(0);
Linkwitz-Riley two Butterworth sets of order n/2; Bessel a0/theta_n(s), a_k = (2n-k)!/(2^(n-k) k! (n-k)!);
Butterworth-Thomson p_k = B_k (T_k/B_k)^m with the Bessel roots T_k and the Butterworth poles B_k both sorted by
their imaginary parts, gain Re(prod(-p)).  Highpass H(1/s), bandpass H((s^2+1)/(B s)), allpass D(-s)/D(s).
"""
import math
from fractions import Fraction

import mpmath as mp
import numpy as np
import scipy.signal as ss

mp.mp.dps = 50


def butterworth_poles(n):
    out = []
    for k in range(n):
        t = mp.pi / 2 / n * (2 * k + 1)
        out.append(mp.mpc(-abs(mp.sin(t)), mp.cos(t)))
    return out


def chebyshev_poles(n, ripple_db):
    e = mp.sqrt(mp.power(10, mp.mpf(ripple_db) / 10) - 1)
    f = mp.tanh(mp.asinh(1 / e) / n)
    return [mp.mpc(f * p.real, p.imag) for p in butterworth_poles(n)]


def bessel_coeffs(n):
    return [Fraction(math.factorial(2 * n - k), math.factorial(k) * math.factorial(n - k) * 2 ** (n - k))
            for k in range(n + 1)]


_bessel_root_cache = {}


def bessel_roots(n):
    """The roots of the Bessel denominator: scipy.signal.besselap's poles (about 1e-7 at order 100) polished by
    Newton's method on the exact polynomial at 400 digits, each checked to have converged to a root of its own.
    (mpmath's polyroots stops at 2 % from the roots at order 100.)"""
    if n not in _bessel_root_cache:
        with mp.workdps(400):
            c = [mp.mpf(x.numerator) / x.denominator for x in bessel_coeffs(n)]
            dc = [k * c[k] for k in range(1, n + 1)]
            roots = []
            for p in ss.besselap(n, norm="delay")[1]:
                z = mp.mpc(p.real, p.imag)
                for _ in range(100):
                    step = mp.polyval(c[::-1], z) / mp.polyval(dc[::-1], z)
                    z -= step
                    if abs(step) < mp.mpf(10) ** -300 * abs(z):
                        break
                assert abs(step) < mp.mpf(10) ** -300 * abs(z), (n, p)
                roots.append(z)
            for i, a in enumerate(roots):
                assert all(abs(a - b) > 1e-6 * abs(a) for b in roots[:i]), (n, "two starts found one root")
            _bessel_root_cache[n] = [mp.mpc(+z.real, +z.imag) for z in roots]
    return _bessel_root_cache[n]


def buth_poles(n, m):
    t = sorted(bessel_roots(n), key=lambda z: z.imag)
    b = sorted(butterworth_poles(n), key=lambda z: z.imag)
    return [bk * mp.power(tk / bk, m) for tk, bk in zip(t, b)]


def product(poles, s):
    r = mp.mpc(1)
    for p in poles:
        r *= s - p
    return r


def lowpass(kind, n, param):
    """H(s) of a prototype as a function."""
    if kind == 1:
        poles = butterworth_poles(n)
        return lambda s: 1 / product(poles, s)
    if kind == 2:
        c = [mp.mpf(x.numerator) / x.denominator for x in bessel_coeffs(n)]
        return lambda s: c[0] / mp.polyval(c[::-1], s)
    if kind == 3:
        poles = butterworth_poles(n // 2) * 2
        return lambda s: 1 / product(poles, s)
    if kind == 4:
        poles = chebyshev_poles(n, param)
        g = product(poles, 0)
        return lambda s: g / product(poles, s)
    if kind == 5:
        poles = buth_poles(n, param)
        g = product(poles, 0).real
        return lambda s: g / product(poles, s)
    raise ValueError(kind)


def denominator(kind, n, param):
    if kind == 2:
        c = [mp.mpf(x.numerator) / x.denominator for x in bessel_coeffs(n)]
        return lambda s: mp.polyval(c[::-1], s)
    poles = {1: lambda: butterworth_poles(n), 3: lambda: butterworth_poles(n // 2) * 2,
             4: lambda: chebyshev_poles(n, param), 5: lambda: buth_poles(n, param)}[kind]()
    return lambda s: product(poles, s)


def response(kind, transform, n, p1, p2, w):
    s = mp.mpc(0, w)
    if transform == 0:
        return lowpass(kind, n, p1)(s)
    if transform == 1:
        return lowpass(kind, n, p1)(1 / s)
    if transform == 2:
        return lowpass(kind, n, p1)((s * s + 1) / (p2 * s))
    if transform == 3:
        d = denominator(kind, n, p1)
        return d(-s) / d(s)
    raise ValueError(transform)


def write_responses():
    rows = []
    ws = [0.1, 0.9, 1.0, 1.1, 10.0]
    lowpasses = [(1, 0), (4, 0.5), (4, 1.0), (4, 3.0), (3, 0), (2, 0), (5, 0.5)]
    for kind, p1 in lowpasses:
        for n in (2, 12, 40, 70, 100):
            for w in ws:
                rows.append((kind, 0, n, p1, 0, w))
    # The transforms at two orders.
    for kind, p1 in [(1, 0), (4, 1.0), (2, 0), (5, 0.5)]:
        for n in (12, 70):
            for transform, p2 in [(1, 0), (2, 0.5), (3, 0)]:
                for w in ws:
                    rows.append((kind, transform, n, p1, p2, w))
    # Order 80 in the pass band, where the polynomial quotient failed.
    for kind, p1 in [(1, 0), (3, 0)]:
        rows.append((kind, 0, 80, p1, 0, 0.9))
    with open("filter_responses.csv", "w") as out:
        out.write("# lowpass type, transform, order, param1, param2, w, level dB, phase degrees\n")
        for kind, transform, n, p1, p2, w in rows:
            h = response(kind, transform, n, mp.mpf(p1), mp.mpf(p2), mp.mpf(w))
            level = 20 * mp.log10(abs(h)) if h != 0 else mp.mpf(-1000)
            phase = mp.degrees(mp.arg(h))
            out.write("%d,%d,%d,%r,%r,%r,%s,%s\n" % (kind, transform, n, p1, p2, w,
                                                    mp.nstr(level, 17), mp.nstr(phase, 17)))


def write_time_responses():
    # Bessel-3, Butterworth-2, Chebyshev-4 (1 dB) and Linkwitz-Riley-4 as polynomials, highest power first.
    systems = {
        "BE3": ([15.0], [1.0, 6.0, 15.0, 15.0], 2, 3, 0),
        "BU2": ([1.0], [1.0, math.sqrt(2.0), 1.0], 1, 2, 0),
        "CH4": (None, None, 4, 4, 1.0),
        "LR4": ([1.0], [1.0, 2 * math.sqrt(2.0), 4.0, 2 * math.sqrt(2.0), 1.0], 3, 4, 0),
    }
    times = [0.5, 2.0, 8.0, 12.0, 30.0]
    grid = np.arange(0, 30.0 + 1e-9, 0.5)
    with open("filter_time_responses.csv", "w") as out:
        out.write("# lowpass type, order, param1, t, impulse, step (scipy.signal.impulse and step)\n")
        for name, (num, den, kind, n, p1) in systems.items():
            if num is None:
                poles = [complex(p) for p in chebyshev_poles(n, p1)]
                den = list(np.real(np.poly(poles)))
                num = [den[-1]]
            _, h = ss.impulse((num, den), T=grid)
            _, y = ss.step((num, den), T=grid)
            # The residue form at 50 digits checks SciPy where the poles are simple; the double poles of the
            # Linkwitz-Riley filter are checked by the step response's final value only.
            mpoles = {1: butterworth_poles, 2: bessel_roots, 3: lambda m: butterworth_poles(m // 2) * 2}.get(
                kind, lambda m: chebyshev_poles(m, p1))(n)
            gain = mp.mpf(num[0]) / mp.mpf(den[0])
            residues = [] if kind == 3 else [gain / mp.fprod([p - q for j, q in enumerate(mpoles) if j != k])
                                             for k, p in enumerate(mpoles)]
            for t in times:
                i = int(round(t / 0.5))
                exact_h = sum((r * mp.exp(p * t)).real for r, p in zip(residues, mpoles))
                exact_y = gain / product(mpoles, 0) + sum((r / p * mp.exp(p * t)).real
                                                          for r, p in zip(residues, mpoles))
                if kind != 3:
                    assert abs(h[i] - exact_h) < 1e-12 and abs(y[i] - exact_y) < 1e-12, (name, t, h[i], exact_h)
                elif t == times[-1]:
                    assert abs(y[i] - 1) < 1e-6 and abs(h[i]) < 1e-6, (name, t, y[i])
                out.write("%d,%d,%r,%r,%r,%r\n" % (kind, n, p1, t, float(h[i]), float(y[i])))


def write_bessel_roots():
    with open("bessel_roots.csv", "w") as out:
        out.write("# order, real, imaginary (roots of the Bessel denominator, 50 digits)\n")
        for n in (12, 40, 70, 100):
            for r in sorted(bessel_roots(n), key=lambda z: (float(z.imag), float(z.real))):
                out.write("%d,%s,%s\n" % (n, mp.nstr(r.real, 20), mp.nstr(r.imag, 20)))


def write_bessel_coeffs():
    with open("bessel_coeffs.csv", "w") as out:
        out.write("# order, k, a_k rounded to the nearest double (hexadecimal)\n")
        for n in (3, 25, 33, 40, 70, 100):
            for k, a in enumerate(bessel_coeffs(n)):
                out.write("%d,%d,%s\n" % (n, k, (a.numerator / a.denominator).hex()))


def write_factorials():
    with open("factorials.csv", "w") as out:
        out.write("# n, n! rounded to the nearest double (hexadecimal)\n")
        for n in range(171):
            out.write("%d,%s\n" % (n, float(math.factorial(n)).hex()))


if __name__ == "__main__":
    write_factorials()
    write_bessel_coeffs()
    write_bessel_roots()
    write_time_responses()
    write_responses()
