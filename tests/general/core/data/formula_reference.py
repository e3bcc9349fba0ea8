#!/usr/bin/python3
"""Formulas of the parser's grammar with their values by Python's own complex arithmetic and cmath.

Run once from this folder (Debian python3-mpmath); it rewrites
  formula_table.tsv   named formulas: the branch-point and sign cases, with their values
  formula_cases.tsv   5000 random formulas with their values
Each line is: formula text, TAB, real part, TAB, imaginary part (Python's shortest round-trip text).

The random formulas are built as trees and written with as few brackets as the parser's rules allow: + - * / ^ all
left to right, ^ above a prefix sign (- or j before an operand) above * / above + -; a sign after an operator or at
the start of an operand binds the operand that follows with its ^ chain (2^-3 = 2^(-3), -2^2 = -(2^2)).  Numbers
are written in every form the scanner reads (3, 2.5, .25, 7.0e2, 1e-3), j alone and as the prefix j2, function names
in mixed case, blanks here and there, and some formulas as two statements (a = ...; ... a ...).

Python evaluates the same trees with complex numbers; after every operation it drops negative zeros, as the parser
does with every value it stacks (so an operand on the negative real axis lies on the upper side of a branch cut).
A formula is kept only when its value is well conditioned: mpmath at 40 digits agrees with Python to 1e-12, and
perturbing every number by a relative 1e-13 moves the value by less than 1e-10 relative, so no value sits on a
branch cut or comes from cancellation.  Exponents are real, as the parser requires.
"""
import cmath
import math
import random

import mpmath as mp

mp.mp.dps = 40

FUNCTIONS = {
    # name: (python, mpmath)
    "Exp": (cmath.exp, mp.exp),
    "Ln": (cmath.log, mp.log),
    "Log": (cmath.log10, lambda z: mp.log(z, 10)),
    "Sqrt": (cmath.sqrt, mp.sqrt),
    "Sqr": (lambda z: z * z, lambda z: z * z),
    "Sin": (cmath.sin, mp.sin),
    "Cos": (cmath.cos, mp.cos),
    "Tan": (cmath.tan, mp.tan),
    "Sinh": (cmath.sinh, mp.sinh),
    "Cosh": (cmath.cosh, mp.cosh),
    "Tanh": (cmath.tanh, mp.tanh),
    "Conj": (lambda z: z.conjugate(), mp.conj),
    "Abs": (lambda z: complex(abs(z), 0.0), lambda z: mp.mpc(abs(z))),
    "Re": (lambda z: complex(z.real, 0.0), lambda z: mp.mpc(z.real)),
    "Im": (lambda z: complex(z.imag, 0.0), lambda z: mp.mpc(z.imag)),
}
REAL_FUNCTIONS = ["Abs", "Re", "Im"]

PREC = {"num": 9, "j": 9, "pi": 9, "call": 9, "ref": 9, "^": 3, "neg": 2.5, "jpre": 2.5, "*": 2, "/": 2, "+": 1,
        "-": 1}


def nz(z):
    return complex(z.real + 0.0, z.imag + 0.0)


class Node:
    def __init__(self, kind, *kids, value=None, text=None, name=None):
        self.kind, self.kids, self.value, self.text, self.name = kind, list(kids), value, text, name

    def py(self, env):
        k = self.kind
        if k == "num":
            return complex(self.value, 0.0)
        if k == "j":
            return 1j
        if k == "pi":
            return complex(math.pi, 0.0)
        if k == "ref":
            return env[self.name]
        if k == "call":
            return nz(FUNCTIONS[self.name][0](self.kids[0].py(env)))
        if k == "neg":
            z = self.kids[0].py(env)
            return nz(complex(-z.real, -z.imag))
        if k == "jpre":
            z = self.kids[0].py(env)
            return nz(complex(0.0 - z.imag, z.real))
        a, b = self.kids[0].py(env), self.kids[1].py(env)
        if k == "+":
            return nz(a + b)
        if k == "-":
            return nz(a - b)
        if k == "*":
            return nz(complex(a.real * b.real - a.imag * b.imag, a.real * b.imag + a.imag * b.real))
        if k == "/":
            return nz(a / b)
        if k == "^":
            if b.imag != 0.0:
                raise ValueError("complex exponent")
            return nz(a ** b.real)
        raise ValueError(k)

    def mp(self, env, scale):
        k = self.kind
        if k == "num":
            return mp.mpc(mp.mpf(self.value) * scale.get(id(self), 1))
        if k == "j":
            return mp.mpc(0, 1)
        if k == "pi":
            return mp.mpc(mp.pi)
        if k == "ref":
            return env[self.name]
        if k == "call":
            return FUNCTIONS[self.name][1](self.kids[0].mp(env, scale))
        if k == "neg":
            return -self.kids[0].mp(env, scale)
        if k == "jpre":
            return mp.mpc(0, 1) * self.kids[0].mp(env, scale)
        a, b = self.kids[0].mp(env, scale), self.kids[1].mp(env, scale)
        if k == "+":
            return a + b
        if k == "-":
            return a - b
        if k == "*":
            return a * b
        if k == "/":
            return a / b
        if k == "^":
            return mp.power(a, b.real)
        raise ValueError(k)

    def numbers(self):
        out = [self] if self.kind == "num" else []
        for c in self.kids:
            out += c.numbers()
        return out


def text(node, rng):
    """The parser's text of a tree: brackets only where its rules need them (and now and then where they do not)."""
    k = node.kind
    if k == "num":
        return node.text
    if k == "j":
        return "j"
    if k == "pi":
        return rng.choice(["Pi", "pi", "PI"])
    if k == "ref":
        return node.name
    if k == "call":
        name = node.name
        name = rng.choice([name, name.lower(), name.upper()]) if rng.random() < 0.3 else name
        return name + "(" + text(node.kids[0], rng) + ")"
    if k in ("neg", "jpre"):
        kid = node.kids[0]
        t = text(kid, rng)
        # The operand of a sign is an atom or a power; -(-x) and j(jx) need their brackets as well.
        if PREC[kid.kind] < 3 or t[0] in "+-j" or (k == "jpre" and kid.kind == "num" and t[0] == "."):
            t = "(" + t + ")"
        return ("-" if k == "neg" else "j") + t
    left, right = node.kids
    lt, rt = text(left, rng), text(right, rng)
    p = PREC[k]
    if PREC[left.kind] < p or (k == "^" and open_right(left)) or rng.random() < 0.05:
        lt = "(" + lt + ")"
    if right.kind in ("neg", "jpre"):
        pass  # a sign after an operator binds the operand that follows it
    elif PREC[right.kind] <= p or rng.random() < 0.05:
        rt = "(" + rt + ")"
    op = k if rng.random() < 0.7 else " " + k + " "
    return lt + op + rt


def open_right(node):
    """Whether the text of node ends in a signed operand without brackets, which a following ^ would extend."""
    if node.kind in ("neg", "jpre"):
        return True
    if node.kind in ("+", "-", "*", "/", "^"):
        return node.kids[1].kind in ("neg", "jpre") or (node.kids[1].kind == "^" and open_right(node.kids[1]))
    return False


def number(rng):
    forms = [
        lambda: ("%d" % rng.randint(1, 20)),
        lambda: ("%.2f" % rng.uniform(0.05, 10)),
        lambda: ("." + "%d" % rng.randint(1, 99)),
        lambda: ("%.1fe%d" % (rng.uniform(1, 9.9), rng.randint(-3, 2))),
        lambda: ("%de-%d" % (rng.randint(1, 9), rng.randint(1, 3))),
    ]
    t = rng.choice(forms)()
    return Node("num", value=float(t), text=t)


def real_tree(rng, depth):
    r = rng.random()
    if depth <= 0 or r < 0.45:
        return number(rng)
    if r < 0.6:
        return Node("neg", real_tree(rng, depth - 1))
    if r < 0.75:
        return Node("call", tree(rng, depth - 1), name=rng.choice(REAL_FUNCTIONS))
    return Node(rng.choice("+-*"), real_tree(rng, depth - 1), real_tree(rng, depth - 1))


def tree(rng, depth, refs=()):
    r = rng.random()
    if depth <= 0 or r < 0.12:
        q = rng.random()
        if refs and q < 0.3:
            return Node("ref", name=rng.choice(refs))
        if q < 0.7:
            return number(rng)
        if q < 0.85:
            return Node("j")
        return Node("pi")
    if r < 0.3:
        return Node(rng.choice(["neg", "jpre"]), tree(rng, depth - 1, refs))
    if r < 0.5:
        return Node("call", tree(rng, depth - 1, refs), name=rng.choice(list(FUNCTIONS)))
    if r < 0.62:
        return Node("^", tree(rng, depth - 1, refs), real_tree(rng, 1))
    return Node(rng.choice("+-*/"), tree(rng, depth - 1, refs), tree(rng, depth - 1, refs))


def well_conditioned(statements, rng):
    """Python's value when mpmath agrees and the value is insensitive to the numbers, else None."""
    env_py, env_mp = {}, {}
    nums = [n for _, node in statements for n in node.numbers()]
    try:
        for name, node in statements:
            env_py[name] = node.py(env_py)
            env_mp[name] = node.mp(env_mp, {})
        value = env_py[statements[-1][0]]
        exact = env_mp[statements[-1][0]]
        if not (abs(value) < 1e30) or abs(value) < 1e-30 and value != 0:
            return None
        if abs(complex(exact) - value) > 1e-12 * abs(exact):
            return None
        for trial in range(2):
            scale = {id(n): 1 + rng.choice([-1, 1]) * 1e-13 for n in nums}
            env = {}
            for name, node in statements:
                env[name] = node.mp(env, scale)
            moved = env[statements[-1][0]]
            if abs(moved - exact) > 1e-10 * abs(exact) + (0 if exact != 0 else 1e-300):
                return None
        return value
    except (ValueError, ZeroDivisionError, OverflowError, TypeError):
        return None


def fmt(z):
    return "%s\t%s" % (repr(z.real + 0.0), repr(z.imag + 0.0))


NAMED = {
    # formula: python value, with the negative zeros the parser drops dropped as well
    "Ln(1e-31*(-1+j))": lambda: cmath.log(complex(-1e-31, 1e-31)),
    "Conj(-4)^0.5": lambda: nz(complex(-4.0, -0.0).conjugate()) ** 0.5,
    "(-4)^0.5": lambda: complex(-4.0, 0.0) ** 0.5,
    "Sqrt(Conj(-4))": lambda: cmath.sqrt(nz(complex(-4.0, 0.0).conjugate())),
    "-j^2": lambda: -(1j ** 2),
    "2*-j^2": lambda: 2 * -(1j ** 2),
    "-2^2": lambda: -(2.0 ** 2),
    "-(j^2)": lambda: -(1j ** 2),
    "Conj(-6.96)^-.8": lambda: nz(complex(-6.96, 0.0).conjugate()) ** -0.8,
    "((-(j9.65))^(2+8))^(8.85/7)": lambda: nz(nz(-9.65j) ** 10.0) ** (8.85 / 7),
    "j2/((j5/7.0e2+(.1))^(8.36*7.45))^(3)": lambda: 2j / nz(nz(5j / 7.0e2 + 0.1) ** (8.36 * 7.45)) ** 3.0,
}


def main():
    with open("formula_table.tsv", "w") as out:
        for formula, value in NAMED.items():
            out.write("%s\t%s\n" % (formula, fmt(nz(complex(value())))))
    rng = random.Random(20240518)
    cases = []
    while len(cases) < 5000:
        if rng.random() < 0.12:
            first = tree(rng, 2)
            second = tree(rng, 3, refs=("a",))
            statements = [("a", first), ("$", second)]
            body = "a = " + text(first, rng) + "; " + text(second, rng)
        else:
            node = tree(rng, rng.randint(2, 5))
            statements = [("$", node)]
            body = text(node, rng)
        if len(body) > 80:
            continue
        value = well_conditioned(statements, rng)
        if value is None:
            continue
        if rng.random() < 0.03:
            body += " // a comment"
        cases.append((body, value))
    with open("formula_cases.tsv", "w") as out:
        for body, value in cases:
            out.write("%s\t%s\n" % (body, fmt(value)))


if __name__ == "__main__":
    main()
