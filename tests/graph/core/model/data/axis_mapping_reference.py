#!/usr/bin/python3
"""Independent reference of the value <-> pixel mapping of graph axes, written plainly with NumPy.

For each of the 13 axis scale types (and a few unusable ranges) it maps a set of values, non-finite ones
included, to positions and pixels along a horizontal and a vertical pixel range, and a set of pixels back to
values.  The formulas are the textbook ones of each scale:

  linear, lib, liz, date   s = (v - min) / (max - min) * P
  log, rat, oct  (v > 0)   s = ln(v / min) / ln(max / min) * P        (s = 0 for v <= 0)
  lon, rne, one  (v < 0)   s = ln(v / max) / ln(min / max) * P        (s = 0 for v >= 0)
  lig                      s = (asinh((v - shift) k) - asinh(a)) / (asinh(b) - asinh(a)) * P
                           with k = 0.1 * 100 / max(|min|, |max|), a, b = (min - shift) k, (max - shift) k
  Po4, Ro4                 s = sign(t) |t|^4 * P,  s = sign(t) |t|^(1/4) * P,  t = (v - min) / (max - min)

The position is P.min + s (horizontal) or P.max - s (vertical), the two exchanged on the negative logarithmic
types.  A pixel is the position rounded half to even after clamping into -32000..32000; a position that is not
finite gives the start edge (P.min horizontally, P.max vertically).  An unusable range maps every value to the
origin.  Positions back to values invert the same formulas.

Run:  /usr/bin/python3 axis_mapping_reference.py   (writes axis_mapping_values.csv and axis_mapping_pixels.csv
beside this script).
"""

import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))

# Ordinals of the axis types, in their stored order.
LIN, LOG, LIG, LON, RAT, RNE, OCT, ONE, PO4, RO4, LIB, LIZ, DATE = range(13)
POS_LOG = (LOG, RAT, OCT)
NEG_LOG = (LON, RNE, ONE)
LINEAR = (LIN, LIB, LIZ, DATE)
LIG_SCALE = 0.1

# (axis type, min, max, lig shift)
CASES = [
    (LIN, -3.0, 7.0, 0.0),
    (LOG, 10.0, 20000.0, 0.0),
    (LIG, -50.0, 100.0, 5.0),
    (LON, -20000.0, -10.0, 0.0),
    (RAT, 0.5, 500.0, 0.0),
    (RNE, -500.0, -0.5, 0.0),
    (OCT, 20.0, 20000.0, 0.0),
    (ONE, -20000.0, -20.0, 0.0),
    (PO4, 0.0, 10.0, 0.0),
    (RO4, -5.0, 5.0, 0.0),
    (LIB, 0.5, 100.0, 0.0),
    (LIZ, -10.0, 10.0, 0.0),
    (DATE, 45658.0, 45700.25, 0.0),
    # unusable ranges: everything at the origin
    (LIN, 5.0, 5.0, 0.0),
    (LOG, -1.0, 10.0, 0.0),
    (LON, 1.0, 10.0, 0.0),
]
# (direction, P.min, P.max): the graph area's left..right and top..bottom edges.
PIXEL_RANGES = [(0, 40.0, 840.0), (1, 20.0, 620.0)]
SPECIALS = np.array([0.0, -1.0, 1.0, np.nan, np.inf, -np.inf, 1e300, -1e300, 1e-300])


def valid(axis, lo, hi):
    if axis == DATE:
        return lo < hi
    if not hi - 1e-30 > lo:
        return False
    if axis in POS_LOG:
        return lo > 1e-30
    if axis in NEG_LOG:
        return hi < -1e-30
    return True


def lig_params(lo, hi, shift):
    k = LIG_SCALE * 100.0 / max(abs(lo), abs(hi))
    return k, (lo - shift) * k, (hi - shift) * k


def offset(axis, lo, hi, shift, p, v):
    with np.errstate(all="ignore"):
        if axis in LINEAR:
            return (v - lo) / (hi - lo) * p
        if axis in POS_LOG:
            return np.where(v > 0, np.log(np.where(v > 0, v, 1.0) / lo) / np.log(hi / lo) * p, 0.0)
        if axis in NEG_LOG:
            return np.where(v < 0, np.log(np.where(v < 0, v, -1.0) / hi) / np.log(lo / hi) * p, 0.0)
        if axis == LIG:
            k, a, b = lig_params(lo, hi, shift)
            return (np.arcsinh((v - shift) * k) - np.arcsinh(a)) / (np.arcsinh(b) - np.arcsinh(a)) * p
        t = (v - lo) / (hi - lo)
        if axis == PO4:
            return np.sign(t) * t ** 4 * p
        return np.sign(t) * np.abs(t) ** 0.25 * p


def position(axis, direction, lo, hi, shift, pmin, pmax, v):
    neg = axis in NEG_LOG
    if not valid(axis, lo, hi):
        s = np.zeros_like(v)
    else:
        s = offset(axis, lo, hi, shift, pmax - pmin, v)
    if direction == 0:
        return pmax - s if neg else pmin + s
    return pmin + s if neg else pmax - s


def pixel(direction, pmin, pmax, pos):
    start = pmin if direction == 0 else pmax
    with np.errstate(all="ignore"):
        clamped = np.clip(np.nan_to_num(pos, nan=0.0), -32000.0, 32000.0)
        return np.where(np.isfinite(pos), np.rint(clamped), np.rint(start)).astype(np.int64)


def value_at(axis, direction, lo, hi, shift, pmin, pmax, pos):
    if not valid(axis, lo, hi):
        return np.full_like(pos, lo)
    neg = axis in NEG_LOG
    span = pmax - pmin
    forward = (pos - pmin) / span
    backward = (pmax - pos) / span
    if direction == 0:
        t = backward if neg else forward
    else:
        t = forward if neg else backward
    with np.errstate(all="ignore"):
        if axis in LINEAR:
            return lo + t * (hi - lo)
        if axis in POS_LOG:
            return lo * np.exp(t * np.log(hi / lo))
        if axis in NEG_LOG:
            return hi * np.exp(t * np.log(lo / hi))
        if axis == LIG:
            k, a, b = lig_params(lo, hi, shift)
            u0, u1 = np.exp(np.arcsinh(a)), np.exp(np.arcsinh(b))
            w = u0 * (u1 / u0) ** t
            return shift + (w - 1.0 / w) / 2.0 / k
        if axis == PO4:
            return lo + np.sign(t) * np.abs(t) ** 0.25 * (hi - lo)
        return lo + np.sign(t) * t ** 4 * (hi - lo)


def sample_values(axis, lo, hi):
    if axis in POS_LOG and lo > 0:
        grid = np.geomspace(lo / 4.0, hi * 4.0, 41)
    elif axis in NEG_LOG and hi < 0:
        grid = -np.geomspace(-hi / 4.0, -lo * 4.0, 41)
    else:
        span = hi - lo if hi > lo else 1.0
        grid = np.linspace(lo - 0.25 * span, hi + 0.25 * span, 41)
    return np.concatenate([grid, [lo, hi], SPECIALS])


def text(x):
    if np.isnan(x):
        return "nan"
    if np.isinf(x):
        return "inf" if x > 0 else "-inf"
    return repr(float(x))


def main():
    with open(os.path.join(HERE, "axis_mapping_values.csv"), "w") as f:
        f.write("axis,dir,min,max,shift,pmin,pmax,value,pos,pixel\n")
        for axis, lo, hi, shift in CASES:
            for direction, pmin, pmax in PIXEL_RANGES:
                v = sample_values(axis, lo, hi)
                pos = position(axis, direction, lo, hi, shift, pmin, pmax, v)
                pix = pixel(direction, pmin, pmax, pos)
                for vi, pi, xi in zip(v, pos, pix):
                    f.write(",".join([str(axis), str(direction), text(lo), text(hi), text(shift), text(pmin),
                                      text(pmax), text(vi), text(pi), str(int(xi))]) + "\n")
    with open(os.path.join(HERE, "axis_mapping_pixels.csv"), "w") as f:
        f.write("axis,dir,min,max,shift,pmin,pmax,pixel,value\n")
        for axis, lo, hi, shift in CASES:
            for direction, pmin, pmax in PIXEL_RANGES:
                pixels = np.arange(pmin - 40.0, pmax + 41.0, 10.0)
                values = value_at(axis, direction, lo, hi, shift, pmin, pmax, pixels)
                for pi, vi in zip(pixels, values):
                    f.write(",".join([str(axis), str(direction), text(lo), text(hi), text(shift), text(pmin),
                                      text(pmax), str(int(pi)), text(vi)]) + "\n")


if __name__ == "__main__":
    main()
