#!/usr/bin/env python3
"""Writes integral_reference.txt for the integral-report tests of graph_windows_tests with Debian's python3-numpy
(/usr/bin/python3).  Run once; the output is committed beside this script.

Each case is a block of lines:
  case <name> <grid lin|log> <complex 0|1> <level peak|power> <window lo hi | none>
  x <abscissae>
  re <real parts>
  im <imaginary parts>
  ref <key> <value> ...   (only for cases with a full report)
The references: the integration range, its length L on the grid (x or ln x), the trapezoid integral A of |z| and
the mean m = A / L, the level mean M (20 log10 m, 10 log10 m for power levels), the positions and values of the
smallest and largest |z|, the deviations sqrt(sum((v - mean)^2) / (n - 1)) of |z| about m and of the levels about
M over the points inside the range (numpy.std(ddof=1) with the mean replaced by the grid mean), the complex mean
C = trapz(z) / L, the extremes and deviations of the real and imaginary parts about C.  A processing window's ends
are interpolated linearly in x (the window ends lie in segments without a sign change)."""

import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))

CASES = [
    ('real_lin', 'lin', False, 'peak', None,
     [1.0, 2.0, 3.5, 5.0, 7.0, 10.0], [0.5, -1.2, 2.0, 3.1, -0.4, 1.5], None),
    ('complex_log0', 'log', True, 'peak', None,
     [0.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0],
     [0.0, 1.0, 1.8, 2.5, 2.2, 1.4, 0.6, 0.3], [0.0, -0.5, -0.2, 0.4, 1.1, 0.9, 0.2, -0.1]),
    ('power_lin', 'lin', False, 'power', None,
     [0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0], [2.0, 4.0, 3.0, 8.0, 5.0, 1.0, 6.0], None),
    ('complex_imag_zero', 'lin', True, 'peak', None,
     [1.0, 2.0, 3.0, 4.0], [1.0, 3.0, 2.0, 5.0], [0.0, 0.0, 0.0, 0.0]),
    ('window', 'lin', False, 'peak', (1.5, 6.5),
     [0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0], [1.0, 2.0, 4.0, 3.0, 6.0, 5.0, 2.0, 3.0, 1.0], None),
    ('zero', 'lin', False, 'peak', None, [1.0, 2.0, 3.0], [0.0, 0.0, 0.0], None),
    ('single', 'lin', True, 'peak', None, [2.5], [1.5], [-0.5]),
    ('window_empty', 'lin', False, 'peak', (1.2, 1.8), [0.0, 1.0, 2.0, 3.0], [1.0, 2.0, 3.0, 4.0], None),
]


def interp(x, v, at):
    return np.interp(at, x, v)


def report(grid, is_power, window, x, z):
    lo, hi = (x[0], x[-1]) if window is None else window
    if grid == 'log':
        lo = x[np.argmax(x > 1e-30)]
    inside = (x >= lo) & (x <= hi)
    xs = np.concatenate(([lo], x[inside & (x > lo) & (x < hi)], [hi]))
    zs = np.array([complex(interp(x, z.real, t), interp(x, z.imag, t)) for t in xs])
    for k, t in enumerate(xs):
        hit = np.nonzero(np.isclose(x, t, rtol=0, atol=1e-12))[0]
        if len(hit):
            zs[k] = z[hit[0]]
    g = np.log(xs) if grid == 'log' else xs
    span = g[-1] - g[0]
    amp = np.abs(zs)
    a = np.trapz(amp, g)
    m = a / span
    lvl = (10.0 if is_power else 20.0) * np.log10(m)
    pts = z[inside]
    px = x[inside]
    pa = np.abs(pts)
    plev = (10.0 if is_power else 20.0) * np.log10(pa)
    n = len(pts)
    c = complex(np.trapz(zs.real, g) / span, np.trapz(zs.imag, g) / span)
    ref = {
        'lo': lo, 'hi': hi, 'span': span, 'A': a, 'm': m, 'M': lvl,
        'xAmin': px[np.argmin(pa)], 'xAmax': px[np.argmax(pa)], 'Amin': pa.min(), 'Amax': pa.max(),
        'sdA': np.sqrt(np.sum((pa - m) ** 2) / (n - 1)), 'sdL': np.sqrt(np.sum((plev - lvl) ** 2) / (n - 1)),
        'Cre': c.real, 'Cim': c.imag,
        'Rmin': pts.real.min(), 'Rmax': pts.real.max(), 'sdR': np.sqrt(np.sum((pts.real - c.real) ** 2) / (n - 1)),
        'Imin': pts.imag.min(), 'Imax': pts.imag.max(), 'sdI': np.sqrt(np.sum((pts.imag - c.imag) ** 2) / (n - 1)),
    }
    return ref


def main():
    with open(os.path.join(HERE, 'integral_reference.txt'), 'w') as f:
        for name, grid, cplx, level, window, x, re, im in CASES:
            x = np.array(x)
            z = np.array(re) + 1j * (np.array(im) if im is not None else 0.0)
            w = 'none' if window is None else '%r %r' % window
            f.write('case %s %s %d %s %s\n' % (name, grid, int(cplx), level, w))
            f.write('x ' + ' '.join(repr(float(v)) for v in x) + '\n')
            f.write('re ' + ' '.join(repr(float(v)) for v in z.real) + '\n')
            f.write('im ' + ' '.join(repr(float(v)) for v in z.imag) + '\n')
            full = name not in ('zero', 'single', 'window_empty')
            if full:
                ref = report(grid, level == 'power', window, x, z)
                f.write('ref ' + ' '.join('%s %r' % (k, float(v)) for k, v in ref.items()) + '\n')


if __name__ == '__main__':
    main()
