#!/usr/bin/python3
"""Writes the reference layouts of the balloon mesher from their closed forms (run once, output committed).

Each mesher_<layout>.csv holds one point a row: x, y, z, r, theta, phi (radians, 17 significant digits), in the
order the mesher adds them.  Layouts (radius 1):
- setup_PolarScanLines: 10 degrees, single poles: north pole, rows theta = i * 10 deg (i = 1..17) of 36 points at
  phi = j * 10 deg, south pole (r, pi, 0).
- setup_RegularCube: 10 degrees, n = 9 points per cube edge (u_k = 2k/8 - 1): the side faces (1, u, v),
  (-u, 1, v), (-1, -u, v), (u, -1, v) with u = u_0..u_7 outer and v = u_0..u_8 inner, then the interiors of the
  top and bottom faces, every point scaled to length 1.
- testing_PolarScanLines: 30 degrees with both pole rows (7 rows of 12 points).
- testing_PolarEquatorialScanLines: the same, then the equator ring of 12 points.
- testing_RegularCube: 30 degrees, n = 3.
- testing_SinglePoint: (1, 20 deg, 20 deg).
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def sph_to_cart(r, t, p):
    return (r * math.sin(t) * math.cos(p), r * math.sin(t) * math.sin(p), r * math.cos(t))


def cart_to_sph(x, y, z):
    r = math.sqrt(x * x + y * y + z * z)
    t = math.acos(max(-1.0, min(1.0, z / r)))
    p = math.atan2(y, x)
    return (r, t, p)


def scan_lines(res, pole_rows):
    num_phi = max(int(math.floor(360.0 / res)), 2)
    k = int(math.floor(180.0 / res))
    num_theta = k + 1 if k >= 2 else 3
    d_phi = 2 * math.pi / num_phi
    d_theta = math.pi / (num_theta - 1)
    pts = []
    rows = range(num_theta) if pole_rows else range(1, num_theta - 1)
    if not pole_rows:
        pts.append(((0.0, 0.0, 1.0), (1.0, 0.0, 0.0)))
    for i in rows:
        for j in range(num_phi):
            s = (1.0, i * d_theta, j * d_phi)
            pts.append((sph_to_cart(*s), s))
    if not pole_rows:
        pts.append(((0.0, 0.0, -1.0), (1.0, math.pi, 0.0)))
    return pts


def equator(res):
    n = max(int(math.floor(360.0 / res)), 2)
    out = []
    for j in range(n):
        s = (1.0, math.pi / 2, j * 2 * math.pi / n)
        out.append((sph_to_cart(*s), s))
    return out


def cube(n):
    step = 2.0 / (n - 1)
    u = [k * step - 1.0 for k in range(n)]
    raw = []
    for face in range(4):
        for a in range(n - 1):
            for b in range(n):
                U, W = u[a], u[b]
                raw.append([(1.0, U, W), (-U, 1.0, W), (-1.0, -U, W), (U, -1.0, W)][face])
    for zf in (1.0, -1.0):
        for a in range(1, n - 1):
            for b in range(1, n - 1):
                raw.append((u[a], u[b], zf))
    out = []
    for c in raw:
        length = math.sqrt(sum(v * v for v in c))
        p = tuple(v / length for v in c)
        out.append((p, cart_to_sph(*p)))
    return out


def write(name, pts):
    with open(os.path.join(HERE, "mesher_" + name + ".csv"), "w", newline="") as f:
        f.write("x,y,z,r,theta,phi\n")
        for c, s in pts:
            f.write(",".join("%.17g" % v for v in (*c, *s)) + "\n")


def main():
    write("setup_PolarScanLines", scan_lines(10.0, False))
    write("setup_RegularCube", cube(9))
    write("testing_PolarScanLines", scan_lines(30.0, True))
    write("testing_PolarEquatorialScanLines", scan_lines(30.0, True) + equator(30.0))
    write("testing_RegularCube", cube(3))
    s = (1.0, math.radians(20.0), math.radians(20.0))
    write("testing_SinglePoint", [(sph_to_cart(*s), s)])


if __name__ == "__main__":
    main()
