#!/usr/bin/env python3
"""Renders the default chord (and a 16-note cluster) with build/bin/orvel and compares them with stored renders.

  compare-renders.py --store DIR   writes the reference renders into DIR
  compare-renders.py DIR           renders again and prints the largest sample difference; exit 1 above 1e-6

For checking that a speed-up of the voice path leaves the sound as it was.
"""
import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ORVEL = os.path.join(ROOT, "build", "bin", "orvel")
RENDERS = {
    "chord.wav": [],
    "cluster.wav": ["--notes", "30,40,50,60,64,67,70,72,76,79,84,88,91,96,100,103", "--seconds", "2"],
}


def render(name, folder):
    out = os.path.join(folder, name)
    with tempfile.TemporaryDirectory() as home:
        subprocess.run([ORVEL, "render", *RENDERS[name], "--out", out], check=True, stdout=subprocess.DEVNULL,
                       env=dict(os.environ, ORVEL_HOME=home))
    return out


def samples(path):
    data = open(path, "rb").read()
    pos = 12
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        if tag == b"data":
            body = data[pos + 8:pos + 8 + size]
            return struct.unpack("<%df" % (len(body) // 4), body)
        pos += 8 + size + (size & 1)
    raise ValueError(path + ": no data chunk")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--store":
        os.makedirs(sys.argv[2], exist_ok=True)
        for name in RENDERS:
            print("stored", render(name, sys.argv[2]))
        return 0
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    worst = 0.0
    with tempfile.TemporaryDirectory() as folder:
        for name in RENDERS:
            a, b = samples(os.path.join(sys.argv[1], name)), samples(render(name, folder))
            if len(a) != len(b):
                print(name, "length differs:", len(a), len(b))
                return 1
            d = max((abs(x - y) for x, y in zip(a, b)), default=0.0)
            print("%s: largest difference %.3g%s" % (name, d, " (bit-identical)" if a == b else ""))
            worst = max(worst, d)
    return 0 if worst <= 1e-6 else 1


if __name__ == "__main__":
    sys.exit(main())
