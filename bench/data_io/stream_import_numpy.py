#!/usr/bin/python3
"""numpy.frombuffer on the data block of the StreamBlock benchmark (bench/data_io/DT_StreamImport_bench.cpp).

The block holds 10^6 values generated exactly as there (exact binary fractions, representable as singles), as
little-endian doubles ('<f8'), big-endian doubles ('>f8') and big-endian singles ('>f4').  Each is decoded into
native doubles with numpy.frombuffer(...).astype(numpy.float64) (a copy, as the import makes one) and checked bit
for bit against the generator.  Prints the best of a few runs per kind.
Run with the system Python (Debian's python3-numpy): /usr/bin/python3 bench/data_io/stream_import_numpy.py
"""
import sys
import time

import numpy as np

N = 1000000


def values():
    i = np.arange(N, dtype=np.int64)
    return ((i * 7919) % 10007) / 16.0 - (i % 1000) / 8.0


def main():
    expected = values()
    for dtype in ("<f8", ">f8", ">f4"):
        raw = expected.astype(dtype).tobytes()
        best = None
        for _ in range(5):
            start = time.perf_counter()
            data = np.frombuffer(raw, dtype=dtype).astype(np.float64)
            elapsed = time.perf_counter() - start
            best = elapsed if best is None else min(best, elapsed)
        if data.tobytes() != expected.astype(np.float64).tobytes():
            sys.exit("numpy.frombuffer read other values for %s" % dtype)
        print("numpy.frombuffer %s: %7.2f ms" % (dtype, best * 1000.0))


if __name__ == "__main__":
    main()
