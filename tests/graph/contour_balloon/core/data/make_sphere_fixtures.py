#!/usr/bin/python3
"""Writes the reference data of the sphere triangulation and quadrature tests (run once, output committed).

- legendre_nodes.csv: n, i, node, weight of numpy's Gauss-Legendre rules for n = 1..20, then the same node and
  weight to 40 digits (mpmath: the root of P_n polished from numpy's node, weight 2 (1 - x^2) / (n P_(n-1)(x))^2)
  rounded to double; numpy's weights of the outer nodes err by up to 1.6e-15 from n = 15 on.
- sphere_points_<set>.csv / sphere_hull_<set>.csv: unit vectors (17 significant digits) and the triangles of
  their convex hull (scipy.spatial.ConvexHull, i.e. Qhull), each turned outward (positive triple product) and
  rotated so that its smallest index comes first.  On the unit sphere the hull's faces are the Delaunay
  triangles of the directions.

Sets: random1000 / random5000 (seeded normal vectors, normalised), random100 (the same folded onto the upper
half z >= 0; its hull input also gets the base points of the icosahedron that lie at least 20 degrees from every
data point, appended after the data as the triangulation keeps them), cube10 (the 386 directions of a 9 x 9 grid on each cube face), scan5 (5-degree scan
lines with one point per pole, 2522 directions) and cells5 (the 5-degree cell centres theta 2.5..177.5,
phi 0..355, keeping only directions at least 0.01 from every earlier kept one, as the triangulation accepts them).
"""
import csv
import math
import os

import mpmath
import numpy as np
from scipy.spatial import ConvexHull

HERE = os.path.dirname(os.path.abspath(__file__))


def write_rows(name, rows):
    with open(os.path.join(HERE, name), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        for r in rows:
            w.writerow(r)


def fmt(x):
    return repr(float(x))


def unit(v):
    v = np.asarray(v, dtype=float)
    return v / np.linalg.norm(v)


def sph(theta_deg, phi_deg):
    t = math.radians(theta_deg)
    p = math.radians(phi_deg)
    return np.array([math.sin(t) * math.cos(p), math.sin(t) * math.sin(p), math.cos(t)])


def icosahedron():
    a = 1 / ((1 + math.sqrt(5)) / 2)
    verts = [(0, a, 1), (0, -a, 1), (0, a, -1), (0, -a, -1), (a, 1, 0), (-a, 1, 0), (a, -1, 0), (-a, -1, 0),
             (1, 0, a), (1, 0, -a), (-1, 0, a), (-1, 0, -a)]
    return [unit(v) for v in verts]


def hull_triangles(points):
    pts = np.asarray(points)
    hull = ConvexHull(pts)
    tris = []
    for s in hull.simplices:
        a, b, c = (int(i) for i in s)
        if np.dot(np.cross(pts[a], pts[b]), pts[c]) < 0:
            a, b = b, a
        k = min(range(3), key=lambda j: (a, b, c)[j])
        t = (a, b, c)[k:] + (a, b, c)[:k]
        tris.append(t)
    tris.sort()
    return tris


def write_set(name, points):
    write_rows("sphere_points_%s.csv" % name, [[fmt(p[0]), fmt(p[1]), fmt(p[2])] for p in points])
    write_rows("sphere_hull_%s.csv" % name, [list(t) for t in hull_triangles(points)])


def random_set(n, seed):
    rng = np.random.default_rng(seed)
    return [unit(v) for v in rng.normal(size=(n, 3))]


def cube10():
    g = [-1 + 2 * k / 8 for k in range(9)]
    pts = []
    for x in g:
        for y in g:
            for z in g:
                if max(abs(x), abs(y), abs(z)) == 1:
                    pts.append(unit((x, y, z)))
    return pts


def scan5():
    pts = [sph(0, 0)]
    for it in range(1, 36):
        for ip in range(72):
            pts.append(sph(5 * it, 5 * ip))
    pts.append(sph(180, 0))
    return pts


def cells5():
    kept = []
    for it in range(36):
        for ip in range(72):
            p = sph(2.5 + 5 * it, 5 * ip)
            if all(np.linalg.norm(p - q) >= 0.01 for q in kept):
                kept.append(p)
    return kept


def main():
    rows = []
    for n in range(1, 21):
        x, w = np.polynomial.legendre.leggauss(n)
        for i in range(n):
            with mpmath.workdps(40):
                z = mpmath.findroot(lambda t: mpmath.legendre(n, t), mpmath.mpf(float(x[i])))
                wz = 2 * (1 - z * z) / (n * mpmath.legendre(n - 1, z)) ** 2
            rows.append([n, i, fmt(x[i]), fmt(w[i]), fmt(float(z)), fmt(float(wz))])
    write_rows("legendre_nodes.csv", rows)

    lonely_angle = float(np.float32(20 * math.pi / 180))
    data = [np.array([p[0], p[1], abs(p[2])]) for p in random_set(100, 100)]
    lonely = [b for b in icosahedron()
              if all(math.acos(max(-1.0, min(1.0, float(np.dot(b, p))))) >= lonely_angle for p in data)]
    write_rows("sphere_points_random100.csv", [[fmt(p[0]), fmt(p[1]), fmt(p[2])] for p in data])
    write_rows("sphere_hull_random100.csv", [list(t) for t in hull_triangles(data + lonely)])
    write_rows("sphere_lonely_random100.csv", [[fmt(p[0]), fmt(p[1]), fmt(p[2])] for p in lonely])
    write_set("random1000", random_set(1000, 1000))
    write_set("random5000", random_set(5000, 5000))
    write_set("cube10", cube10())
    write_set("scan5", scan5())
    write_set("cells5", cells5())


if __name__ == "__main__":
    main()
