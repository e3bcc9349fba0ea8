#!/usr/bin/python3
"""Independent reference of the cell-by-cell contour tracing: iso-line vertices and filled areas by contourpy
(matplotlib's contouring library), written into CSV files that the contour tests compare with.

Three saddle-free fields on 30 columns by 20 rows (uneven spacing in two of them) with four levels each; no grid
value lies on a level, so every vertex is a strict edge crossing.  The script refuses fields that break either
rule.  For each field and level:

  contour_vertices.csv  field, level index, x, y   every distinct vertex of contourpy's iso-lines (the edge
                                                    crossings; closing vertices counted once), sorted
  contour_levels.csv    field, level index, level, area   the area of the region z >= level (contourpy's
                                                    filled contours between the level and above the maximum)
  contour_fields.csv    field, j, i, x, y, z        the grid values

Numbers are written with repr(), which reads back exactly.

Run:  /usr/bin/python3 contour_reference.py            (writes the CSVs into data/ beside this script)
      /usr/bin/python3 contour_reference.py --check    (writes them into a temporary folder and fails when they
                                                        differ from the committed ones)

The check compares numbers, not bytes: numpy's sin and exp differ in the last bit between CPUs (its vectorised
kernels depend on the instruction set), so a fresh run on another machine may print a different last digit.  Two
values agree when they differ by at most 1e-12 relative (the C++ tests compare the committed files with 1e-12 too);
vertices of one field and level are matched as sets, since a last-bit change may swap two of nearly equal x.
"""

import os
import sys
import tempfile

import contourpy
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")
COLS, ROWS = 30, 20
FILES = ("contour_fields.csv", "contour_levels.csv", "contour_vertices.csv")


def fields():
    u = np.linspace(0.0, 1.0, COLS)
    v = np.linspace(0.0, 1.0, ROWS)
    result = []
    # 0: a tilted wave, even spacing.
    x = 6.0 * u
    y = 4.0 * v
    X, Y = np.meshgrid(x, y)
    result.append((x, y, np.sin(0.7 * X) + 0.45 * Y, (-0.35, 0.2, 0.9, 1.55)))
    # 1: a round hill, columns closer together towards the right.
    x = 3.0 * np.sqrt(u)
    y = 2.0 * v
    X, Y = np.meshgrid(x, y)
    result.append((x, y, np.exp(-((X - 1.3) ** 2 + (Y - 0.9) ** 2) / 0.6), (0.15, 0.35, 0.55, 0.8)))
    # 2: a tilted elliptic bowl, both spacings uneven.
    x = -2.0 + 4.0 * u ** 1.3
    y = -1.0 + 2.5 * v ** 0.8
    X, Y = np.meshgrid(x, y)
    result.append((x, y, X ** 2 + 2.0 * Y ** 2 - 0.8 * X * Y, (0.4, 1.1, 2.3, 3.7)))
    return result


def check_field(n, z, levels):
    for k, level in enumerate(levels):
        if np.min(np.abs(z - level)) < 1e-9:
            raise SystemExit(f"field {n}: a grid value lies on level {k}")
        inside = z >= level
        a, b = inside[:-1, :-1], inside[:-1, 1:]
        c, d = inside[1:, 1:], inside[1:, :-1]
        if np.any((a == c) & (b == d) & (a != b)):
            raise SystemExit(f"field {n}: a saddle cell at level {k}")


def ring_area(points):
    x, y = points[:, 0], points[:, 1]
    return 0.5 * abs(np.dot(x, np.roll(y, -1)) - np.dot(y, np.roll(x, -1)))


def filled_area(gen, level, top):
    points_list, offsets_list = gen.filled(level, top)
    area = 0.0
    for points, offsets in zip(points_list, offsets_list):
        # The first ring of each polygon is its outer boundary, the others its holes.
        for r in range(len(offsets) - 1):
            ring = points[offsets[r]:offsets[r + 1]]
            area += ring_area(ring) if r == 0 else -ring_area(ring)
    return area


def line_vertices(gen, level):
    seen = {}
    for line in gen.lines(level):
        for px, py in line:
            seen.setdefault((round(px, 9), round(py, 9)), (float(px), float(py)))
    return sorted(seen.values())


def write(folder):
    with open(os.path.join(folder, "contour_fields.csv"), "w") as ff, \
            open(os.path.join(folder, "contour_levels.csv"), "w") as fl, \
            open(os.path.join(folder, "contour_vertices.csv"), "w") as fv:
        ff.write("field,j,i,x,y,z\n")
        fl.write("field,level,value,area\n")
        fv.write("field,level,x,y\n")
        for n, (x, y, z, levels) in enumerate(fields()):
            check_field(n, z, levels)
            for j in range(ROWS):
                for i in range(COLS):
                    ff.write(f"{n},{j},{i},{float(x[i])!r},{float(y[j])!r},{float(z[j, i])!r}\n")
            gen = contourpy.contour_generator(x, y, z, name="serial", line_type="Separate",
                                              fill_type="OuterOffset")
            top = float(z.max()) + 1.0
            for k, level in enumerate(levels):
                fl.write(f"{n},{k},{float(level)!r},{filled_area(gen, level, top)!r}\n")
                for px, py in line_vertices(gen, level):
                    fv.write(f"{n},{k},{px!r},{py!r}\n")


TOLERANCE = 1e-12
KEY_COLUMNS = {"contour_fields.csv": 3, "contour_levels.csv": 2, "contour_vertices.csv": 2}


def read_rows(path):
    with open(path) as f:
        lines = f.read().splitlines()
    return lines[0], [tuple(float(v) for v in line.split(",")) for line in lines[1:] if line]


def close(a, b):
    return abs(a - b) <= TOLERANCE * max(1.0, abs(a), abs(b))


def same_rows(made, committed, keys):
    """Rows agree: equal key columns (field, indices), values within the tolerance.  Rows are grouped by their
    key; inside a group every made row must match a distinct committed row."""
    if len(made) != len(committed):
        return False
    groups = {}
    for row in committed:
        groups.setdefault(row[:keys], []).append(row)
    for row in made:
        candidates = groups.get(row[:keys])
        if not candidates:
            return False
        for n, other in enumerate(candidates):
            if len(other) == len(row) and all(close(a, b) for a, b in zip(row[keys:], other[keys:])):
                del candidates[n]
                break
        else:
            return False
    return True


def same_file(made_path, committed_path, keys):
    made_head, made = read_rows(made_path)
    committed_head, committed = read_rows(committed_path)
    return made_head == committed_head and same_rows(made, committed, keys)


def main():
    if "--check" in sys.argv[1:]:
        with tempfile.TemporaryDirectory() as folder:
            write(folder)
            differ = [f for f in FILES
                      if not same_file(os.path.join(folder, f), os.path.join(DATA, f), KEY_COLUMNS[f])]
        if differ:
            print("contour reference differs from the committed files: " + ", ".join(differ))
            return 1
        print("contour reference matches the committed files")
        return 0
    os.makedirs(DATA, exist_ok=True)
    write(DATA)
    return 0


if __name__ == "__main__":
    sys.exit(main())
