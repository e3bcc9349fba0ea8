#!/usr/bin/env python3
"""Writes the curve-block fixtures of curves_core_tests from the field tables of the curve-data block and the
graph-curve block, independently of the C++ writer.  Run once; the outputs are committed beside this script.

Each fixture is one curve-data block, followed by a graph-curve block where the file name says so ("graph").
Old versions write exactly the fields of their version (the since/until columns)."""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


class Block:
    """A TWStreamer block: Int32 (version + 100), Int64 end position, content, Int32 (version + 100)."""

    def __init__(self, version):
        self.version = version
        self.body = bytearray()

    def i32(self, v): self.body += struct.pack('<i', v)
    def i64(self, v): self.body += struct.pack('<q', v)
    def b(self, v): self.body += struct.pack('<B', 1 if v else 0)
    def d(self, v): self.body += struct.pack('<d', v)
    def enum(self, v): self.i32(v)
    def vec3(self, v): [self.d(c) for c in v]
    def rng(self, v): [self.d(c) for c in v]
    def zeros(self, n): self.body += bytes(n)
    def raw(self, data): self.body += data
    def s(self, text):
        data = text.encode('utf-8')
        self.i32(len(data))
        self.body += data

    def bytes_at(self, start):
        """The block's bytes when its first byte lies at stream position start."""
        word = struct.pack('<i', self.version + 100)
        end = start + 4 + 8 + len(self.body)  # position of the trailer
        return word + struct.pack('<q', end) + bytes(self.body) + word


def points_block(start, n, shared, vector, cont_phase, values):
    blk = Block(2)
    blk.i32(n)
    blk.b(shared)
    blk.b(vector)
    blk.b(cont_phase)
    if n > 0 and not shared:
        for v in values:
            if vector:
                blk.d(v[0]); blk.d(v[1])
            else:
                blk.d(v)
    return blk.bytes_at(start)


# Level types and their stream flags (IsPower, IsImpedance, IsSound).
FLAGS = {0: (0, 0, 0), 1: (0, 0, 0), 2: (1, 0, 0), 3: (0, 0, 1), 4: (1, 0, 1), 5: (0, 1, 0), 6: (0, 1, 0),
         7: (1, 0, 1)}


def curve_block(start, c, version=14):
    """The curve-data block of version `version` at stream position start."""
    blk = Block(version)
    since = lambda v: version >= v
    until = lambda v: version <= v
    power, impedance, sound = c.get('flags', FLAGS[c['LevelType']])
    level_ref_is_one = c.get('LevelRefIsOne', c['LevelRef'] == 1.0)
    blk.i64(c['ID'])
    blk.i32(c['Count'])
    blk.b(c['IsCircularCompleted'])
    blk.b(c['Aborted'])
    if since(4): blk.enum(c['Domain'])
    blk.b(power); blk.b(impedance); blk.b(sound); blk.b(level_ref_is_one)
    blk.d(c['Amplification'])
    blk.d(c['t']); blk.d(c['x']); blk.d(c['phi'])
    blk.b(c['Conj'])
    blk.d(c['dBLevel']); blk.d(c['Ampl'])
    blk.d(c['Shift']); blk.d(c['Stretch'])
    blk.enum(c['xUnits'])
    blk.rng(c['XRange'])
    if until(8): blk.zeros(8)
    blk.rng(c['OptRange'])
    # Nested blocks: their end positions count from the stream's origin.
    pos = lambda: start + 12 + len(blk.body)
    xs = c['xAxis']
    blk.raw(points_block(pos(), len(xs), c.get('Shared', False), False, False, xs))
    if until(1): blk.zeros(4)
    blk.d(c['yAxis'])
    blk.enum(c['ValUnits'])
    vs = c['Values']
    blk.raw(points_block(pos(), len(vs), False, c['IsVector'], c['IsContPhase'], vs))
    for tag in c['Tags']: blk.i32(tag)
    if since(7): blk.i32(c['SortingIndex'])
    if since(3):
        blk.enum(c['CoordType'])
        blk.enum(min(c['AsYAxis'], 4))
        blk.vec3(c['ExtCoord'])
        blk.d(c['Driving']); blk.d(c['Param'])
        blk.b(c['DrvIsRms'])
        blk.zeros(1)
    if since(5):
        blk.vec3(c['CoordFront']); blk.vec3(c['CoordTop'])
    if since(8): blk.s(c['LinkIDStr'])
    blk.i32(len(c['UserData']))
    if since(6): blk.s(c['UserIDStr'])
    blk.raw(c['UserData'])
    if since(10): blk.d(c['DCOffset'])
    if since(11): blk.d(c['LevelRef'])
    if since(12):
        blk.enum(c['AsYAxis'])
        blk.d(c['Date'])
    if since(13): blk.enum(c['LevelType'])
    if since(14): blk.vec3(c['Coord'])
    return blk.bytes_at(start)


def graph_block(start, g, version=4):
    blk = Block(version)
    since = lambda v: version >= v
    blk.b(g['IsCopy'])
    blk.enum(g['OrdiLocation'])
    blk.enum(g['SourceType'])
    paint = Block(1)
    paint.zeros(4)
    paint.i32(g['ColorIndex'])
    paint.b(g['ForceSolid'])
    paint.enum(g['Symbol'])
    paint.b(g['Hide'])
    blk.raw(paint.bytes_at(start + 12 + len(blk.body)))
    blk.s(g['LegendStr'])
    blk.s(g['HistoryStr'])
    blk.s(g['Curvename'])
    if since(3): blk.s(g['Filename'])
    if since(2):
        blk.s(g['OrgInfoStr'])
        blk.d(g['OrgDate'])
    if since(3): blk.i32(g['DataSetIndex'])
    blk.i64(g['RefID'])
    if since(4): blk.s(g['ExtStr'])
    return blk.bytes_at(start)


def graph_curve(c, g, version=14, graph_version=4):
    first = curve_block(0, c, version)
    return first + graph_block(len(first), g, graph_version)


# The full curve: complex, every parameter, scaling and text set, a 5-byte user block.
FULL = dict(
    ID=0x0123456789ABCDEF, Count=4, IsCircularCompleted=True, Aborted=True, Domain=2, LevelType=3,
    LevelRef=2.5, Amplification=1.5, t=0.001, x=0.25, phi=30.0, Conj=True, dBLevel=6.0, Ampl=2.0, Shift=10.0,
    Stretch=2.0, xUnits=6, XRange=(100.0, 800.0), OptRange=(150.0, 700.0), xAxis=[100.0, 200.0, 400.0, 800.0],
    yAxis=45.0, ValUnits=8, IsVector=True, IsContPhase=False,
    Values=[(1.0, 0.0), (0.0, 1.0), (-1.0, 0.5), (0.25, -2.0)], Tags=(7, -8, 9), SortingIndex=3, CoordType=2,
    AsYAxis=5, ExtCoord=(1.5, 0.5, 45.0), Driving=2.83, Param=7.5, DrvIsRms=True, CoordFront=(1.0, 80.0, 10.0),
    CoordTop=(1.0, 5.0, 175.0), LinkIDStr='link-7', UserIDStr='user5', UserData=bytes([1, 2, 3, 4, 5]),
    DCOffset=0.5, Date=45658.5, Coord=(3.0, 2.0, 1.0))
FULL_GRAPH = dict(
    IsCopy=True, OrdiLocation=1, SourceType=2, ColorIndex=5, ForceSolid=True, Symbol=7, Hide=True,
    LegendStr='Legend one\r\nsecond\r\n', HistoryStr='Created\r\nCopied', Curvename='C1',
    Filename='/data/meas/hall/run1.txt', OrgInfoStr='Line A\r\nLine B', OrgDate=45658.25, DataSetIndex=2, RefID=77,
    ExtStr='ext')

# A real time curve on a linear abscissa with value scaling, shown on the left ordinate, interfaced.
REAL = dict(
    ID=4242, Count=5, IsCircularCompleted=False, Aborted=False, Domain=1, LevelType=0, LevelRef=1.0,
    Amplification=1.0, t=0.0, x=0.0, phi=0.0, Conj=False, dBLevel=0.0, Ampl=2.0, Shift=0.0, Stretch=1.0, xUnits=5,
    XRange=(0.0, 0.004), OptRange=(0.0, 0.0), xAxis=[0.0, 0.001, 0.002, 0.003, 0.004], yAxis=0.0, ValUnits=10,
    IsVector=False, IsContPhase=False, Values=[0.0, 1.0, 0.5, -0.5, -1.0], Tags=(0, 0, 0), SortingIndex=0,
    CoordType=0, AsYAxis=0, ExtCoord=(0.5, -0.25, 2.0), Driving=1.0, Param=0.0, DrvIsRms=False,
    CoordFront=(1.0, 0.0, 0.0), CoordTop=(0.0, 0.0, 1.0), LinkIDStr='ext-9', UserIDStr='', UserData=b'',
    DCOffset=0.25, Date=36526.0, Coord=(0.0, 0.0, 0.0))
REAL_GRAPH = dict(
    IsCopy=False, OrdiLocation=0, SourceType=4, ColorIndex=0, ForceSolid=False, Symbol=0, Hide=False,
    LegendStr='Voltage', HistoryStr='', Curvename='G3', Filename='', OrgInfoStr='', OrgDate=36526.0,
    DataSetIndex=0, RefID=0, ExtStr='')

# The base of the old-version fixtures: two real points, nothing unusual.
OLD = dict(REAL, ID=99, Count=2, xAxis=[1.0, 2.0], Values=[3.0, 4.0], XRange=(1.0, 2.0), OptRange=(0.5, 2.5),
           xUnits=0, ValUnits=0, Domain=0, yAxis=0.0, LinkIDStr='', DCOffset=0.0)


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


def main():
    write('full_curve.bin', graph_curve(FULL, FULL_GRAPH))
    write('real_curve.bin', graph_curve(REAL, REAL_GRAPH))
    old = {
        'curve_v1.bin': (dict(OLD, yAxis=7.0, ValUnits=3), 1),
        'curve_v2.bin': (dict(OLD, yAxis=30.0), 2),
        'curve_v3.bin': (dict(OLD, xUnits=6), 3),
        'curve_v8.bin': (dict(OLD, OptRange=(0.25, 3.5)), 8),
        'curve_v11.bin': (dict(OLD, AsYAxis=5), 11),
        'curve_v12_power.bin': (dict(OLD, flags=(1, 0, 1), LevelRefIsOne=False, LevelRef=2e-12, LevelType=0), 12),
        'curve_v12_pressure.bin': (dict(OLD, flags=(0, 0, 1), LevelRefIsOne=False, LevelRef=math.sqrt(2) * 2e-4,
                                        LevelType=0), 12),
        'curve_v14_ref0.bin': (dict(OLD, LevelRef=0.0, LevelRefIsOne=False), 14),
    }
    for name, (curve, version) in old.items():
        write(name, curve_block(0, curve, version))
    write('graph_v1.bin', graph_curve(OLD, REAL_GRAPH, 14, 1))


if __name__ == '__main__':
    main()
