#!/usr/bin/env python3
"""Writes processing_reference.txt for the curve-processing tests of curves_core_tests with Debian's python3-numpy:
numpy.trapz over x, ln x and asinh x of a real curve, numpy.std(ddof=1) of its values inside a range, and
numpy.unwrap (in degrees) of a smooth complex curve.  Run once; the output is committed beside this script.

Lines: the abscissae; the values; trapz lin, log, asinh over all points; the range and std(ddof=1) of the values
inside it; the complex values of the phase curve as (re, im) pairs; their unwrapped phase in degrees."""

import math
import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    x = np.array([0.5, 1.0, 2.0, 3.5, 5.0, 8.0, 13.0])
    y = np.array([2.0, -1.0, 4.5, 3.0, 0.25, 7.0, 1.5])
    lo, hi = 0.9, 9.0
    inside = y[(x >= lo) & (x <= hi)]
    t = np.linspace(0.0, 1.0, 40)
    phase = 40.0 + 700.0 * t * t  # rad-free degrees, steps below 90 degrees
    mag = 1.0 + 0.5 * np.cos(3 * t)
    z = mag * np.exp(1j * np.radians(phase))
    unwrapped = np.degrees(np.unwrap(np.angle(z)))
    with open(os.path.join(HERE, 'processing_reference.txt'), 'w') as f:
        f.write(' '.join(repr(float(v)) for v in x) + '\n')
        f.write(' '.join(repr(float(v)) for v in y) + '\n')
        f.write('%r %r %r\n' % (float(np.trapz(y, x)), float(np.trapz(y, np.log(x))),
                                float(np.trapz(y, np.arcsinh(x)))))
        f.write('%r %r %r %r\n' % (lo, hi, float(np.mean(inside)), float(np.std(inside, ddof=1))))
        f.write(' '.join('%r %r' % (float(v.real), float(v.imag)) for v in z) + '\n')
        f.write(' '.join(repr(float(v)) for v in unwrapped) + '\n')


if __name__ == '__main__':
    main()
