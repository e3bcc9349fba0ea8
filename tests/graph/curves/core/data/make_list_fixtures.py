#!/usr/bin/env python3
"""Writes the curve-list fixtures of curves_core_tests from the field table of the curve-list block (curves from
make_curve_fixtures.py), independently of the C++ writer, and the interpolation references with SciPy's
RegularGridInterpolator.  Run once with Debian's python3-numpy and python3-scipy; the outputs are committed
beside this script.

A list block: ID, RefID Int64; LegendStr, HistoryStr, NameStr; OrgInfoStr, OrgDate (since 2); yUnit Int32 (since
3); the abscissa points block; 16 reserved bytes (up to 5); 8 reserved bytes (up to 4); Shift, Stretch Doubles;
IsPeriodic Bool; Int32 curve count; the curves (curve-data and graph-curve blocks); LinkIDStr (since 4)."""

import math
import os
import struct

import numpy as np
from scipy.interpolate import RegularGridInterpolator

from make_curve_fixtures import Block, REAL, REAL_GRAPH, curve_block, graph_block, points_block

HERE = os.path.dirname(os.path.abspath(__file__))

# A real graph curve with every text empty.
PLAIN = dict(REAL, ID=501, Count=3, xAxis=[1.0, 2.0, 4.0], XRange=(1.0, 4.0), Values=[1.0, 2.0, 3.0],
             LinkIDStr='', UserIDStr='', Domain=0, xUnits=0, ValUnits=0, DCOffset=0.0, Ampl=1.0)
PLAIN_GRAPH = dict(REAL_GRAPH, SourceType=0, LegendStr='', Curvename='', OrgInfoStr='')


def curves_bytes(start, curves):
    out = bytearray()
    for c, g in curves:
        first = curve_block(start + len(out), c)
        out += first
        out += graph_block(start + len(out), g)
    return bytes(out)


def list_block(start, L, version=6):
    blk = Block(version)
    since = lambda v: version >= v
    until = lambda v: version <= v
    pos = lambda: start + 12 + len(blk.body)
    blk.i64(L['ID'])
    blk.i64(L['RefID'])
    blk.s(L['LegendStr'])
    blk.s(L['HistoryStr'])
    blk.s(L['NameStr'])
    if since(2):
        blk.s(L['OrgInfoStr'])
        blk.d(L['OrgDate'])
    if since(3): blk.i32(L['yUnit'])
    xs = L['xAxis']
    blk.raw(points_block(pos(), L.get('N', len(xs)), False, False, False, xs))
    if until(5): blk.zeros(16)
    if until(4): blk.zeros(8)
    blk.d(L['Shift'])
    blk.d(L['Stretch'])
    blk.b(L['IsPeriodic'])
    blk.i32(L.get('Count', len(L['Curves'])))
    blk.raw(curves_bytes(pos(), L['Curves']))
    if since(4): blk.s(L['LinkIDStr'])
    return blk.bytes_at(start)


def shared_curve(ID, values, y, n=None, vector=False, **more):
    n = len(values) if n is None else n
    c = dict(PLAIN, ID=ID, Count=min(len(values), n), xAxis=[0.0] * n, Shared=True, Values=values, yAxis=y,
             IsVector=vector, XRange=(0.0, 0.0))
    c.update(more)
    return c


BASE_LIST = dict(ID=0x1122334455667788, RefID=0, LegendStr='', HistoryStr='', NameStr='', OrgInfoStr='',
                 OrgDate=45658.0, yUnit=0, Shift=0.0, Stretch=1.0, IsPeriodic=False, LinkIDStr='')


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


def stream_fixtures():
    xs = [100.0, 200.0, 400.0]
    shared = dict(BASE_LIST, xAxis=xs, Curves=[(shared_curve(11, [1.0, 2.0, 3.0], 0.0), PLAIN_GRAPH),
                                              (shared_curve(12, [4.0, 5.0, 6.0], 1.0), PLAIN_GRAPH)])
    write('list_shared_real.bin', list_block(0, shared))

    periodic_curves = []
    for k in range(8):
        vals = [(math.cos(k + j), math.sin(k - j)) for j in range(3)]
        periodic_curves.append((shared_curve(100 + k, vals, 45.0 * k, vector=True, AsYAxis=2), PLAIN_GRAPH))
    periodic = dict(BASE_LIST, RefID=77, LegendStr='Balloon\r\n', HistoryStr='made', NameStr='Model_1',
                    OrgInfoStr='origin', yUnit=3, Shift=10.0, Stretch=1.0, IsPeriodic=True, LinkIDStr='lnk-1',
                    xAxis=xs, Curves=periodic_curves)
    write('list_periodic.bin', list_block(0, periodic))

    independent = dict(BASE_LIST, OrgInfoStr='old info', OrgDate=40000.5, yUnit=3, xAxis=[], LinkIDStr='old-link',
                       Curves=[(PLAIN, PLAIN_GRAPH)])
    for version in (1, 4, 5):
        write('list_v%d.bin' % version, list_block(0, independent, version))

    # Damage: a curve count no stream can hold, a curve claiming more shared points than the abscissa holds, and
    # a list of one shared and one independent curve.
    write('list_count_max.bin', list_block(0, dict(BASE_LIST, xAxis=[], Count=2 ** 31 - 1, Curves=[])))
    grid = [100.0 + i for i in range(241)]
    write('list_shared_300.bin', list_block(0, dict(BASE_LIST, xAxis=grid, Curves=[
        (shared_curve(21, [1.0] * 241, 0.0), PLAIN_GRAPH),
        (shared_curve(22, [1.0] * 241, 1.0, n=300), PLAIN_GRAPH)])))
    write('list_mixed.bin', list_block(0, dict(BASE_LIST, xAxis=xs, Curves=[
        (shared_curve(31, [1.0, 2.0, 3.0], 0.0), PLAIN_GRAPH), (PLAIN, PLAIN_GRAPH)])))


def field(x, y):
    """The test field: complex values smooth in x and y."""
    return complex(1.5 + math.cos(0.01 * x + math.radians(y)), 0.5 * math.sin(0.003 * x) + math.radians(y) / 7)


def interp_fixture(name, xs, ys, periodic, queries):
    z = np.array([[field(x, y) for x in xs] for y in ys])
    gy = list(ys)
    if periodic:
        # The wrapped grid: the last curve a turn below the first and the first a turn above the last.
        gy = [ys[-1] - 360.0] + gy + [ys[0] + 360.0]
        z = np.vstack([z[-1:], z, z[:1]])
    re = RegularGridInterpolator((np.array(gy), np.array(xs)), z.real)
    amp = RegularGridInterpolator((np.array(gy), np.array(xs)), np.abs(z))
    with open(os.path.join(HERE, name), 'w') as f:
        f.write('%d %d %d\n' % (len(xs), len(ys), 1 if periodic else 0))
        f.write(' '.join(repr(v) for v in xs) + '\n')
        f.write(' '.join(repr(v) for v in ys) + '\n')
        for row in [[field(x, y) for x in xs] for y in ys]:
            f.write(' '.join('%r %r' % (v.real, v.imag) for v in row) + '\n')
        f.write('%d\n' % len(queries))
        for qx, qy in queries:
            py = qy % 360.0 if periodic else qy
            if periodic and py >= ys[-1] + 360.0:
                py -= 360.0
            f.write('%r %r %r %r\n' % (qx, qy, float(re((py, qx))), float(amp((py, qx)))))


def interp_fixtures():
    xs = [100.0, 150.0, 250.0, 400.0, 700.0, 1000.0]
    rng = np.random.default_rng(29)
    inner = [(float(rng.uniform(100, 1000)), float(rng.uniform(0, 300))) for _ in range(40)]
    interp_fixture('interp_linear.txt', xs, [0.0, 30.0, 60.0, 120.0, 200.0, 300.0], False, inner)
    wrapped = [(float(rng.uniform(100, 1000)), float(rng.uniform(-360, 720))) for _ in range(60)]
    wrapped += [(500.0, 0.0), (500.0, 5.0), (500.0, 355.0), (100.0, 360.0), (1000.0, -10.0)]
    interp_fixture('interp_periodic.txt', xs, [10.0 + 20.0 * k for k in range(18)], True, wrapped)


def main():
    stream_fixtures()
    interp_fixtures()


if __name__ == '__main__':
    main()
