#!/usr/bin/python3
"""numpy.loadtxt and pandas.read_csv on the text of the TextImport benchmark (bench/data_io/DT_TextImport_bench.cpp).

The lines are generated exactly as there ("i+1 y z" with y and z exact binary fractions); the parsed numbers are
checked against the generator, so every reader reads the same numbers.  pandas runs its C engine on the blank-
separated columns.  Prints the best of a few runs per size and reader.
Run with the system Python (Debian's python3-numpy and python3-pandas):
/usr/bin/python3 bench/data_io/text_import_numpy.py
"""
import io
import sys
import time

import numpy as np
import pandas as pd


def lines(n):
    i = np.arange(n, dtype=np.int64)
    y = ((i * 7919) % 10007) / 16.0
    z = -(i % 1000) / 8.0
    text = "".join("%d %.17g %.17g\n" % (k + 1, a, b) for k, a, b in zip(i.tolist(), y.tolist(), z.tolist()))
    return text, np.column_stack([(i + 1).astype(float), y, z])


def numpy_loadtxt(text):
    return np.loadtxt(io.StringIO(text))


def pandas_read_csv(text):
    frame = pd.read_csv(io.StringIO(text), sep=" ", header=None, engine="c", dtype=np.float64)
    return frame.to_numpy()


def main():
    for n in (100000, 1000000):
        text, expected = lines(n)
        for name, reader in (("numpy.loadtxt", numpy_loadtxt), ("pandas.read_csv", pandas_read_csv)):
            best = None
            for _ in range(3):
                start = time.perf_counter()
                data = reader(text)
                elapsed = time.perf_counter() - start
                best = elapsed if best is None else min(best, elapsed)
            if not np.array_equal(data, expected):
                sys.exit("%s read other numbers for %d lines" % (name, n))
            print("%-15s %8d lines: %8.1f ms" % (name, n, best * 1000.0))


if __name__ == "__main__":
    main()
