#!/usr/bin/env python3
"""Renders a set of sounds with build/bin/orvel and compares them with stored renders.

  compare-renders.py --store DIR   writes the reference renders into DIR
  compare-renders.py DIR           renders again and prints, per render, the largest sample difference and the
                                   level of the difference against the reference; exit 1 when a difference is
                                   above -100 dB of its reference

The sounds: the default chord and a 16-note cluster, a sound whose 16 layers all play, an FM sound and a looped
user sample, the last three written by build/bin/orvel_voice_bench (--write-preset) into the render's own home,
and 16 voices of the benchmark's wavetable, rendered by the benchmark itself (--render).
For checking that a speed-up of the voice path leaves the sound as it was.
"""
import math
import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ORVEL = os.path.join(ROOT, "build", "bin", "orvel")
BENCH = os.path.join(ROOT, "build", "bin", "orvel_voice_bench")
CLUSTER = "30,40,50,60,64,67,70,72,76,79,84,88,91,96,100,103"
# name: (benchmark case whose sound is rendered, or None for the default sound; render arguments)
RENDERS = {
    "chord.wav": (None, []),
    "cluster.wav": (None, ["--notes", CLUSTER, "--seconds", "2"]),
    "layers.wav": ("layers-16", ["--notes", "48,55,60,64", "--seconds", "2"]),
    "fm.wav": ("fm-16", ["--notes", CLUSTER, "--seconds", "2"]),
    "sample.wav": ("sample-16", ["--notes", CLUSTER, "--seconds", "2"]),
    # The benchmark's wavetable is installed in memory, so the benchmark renders it itself.
    "wavetable.wav": ("wavetable-16", None),
}
LIMIT_DB = -100.0


def render(name, folder):
    out = os.path.join(folder, name)
    case, arguments = RENDERS[name]
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, ORVEL_HOME=home)
        if arguments is None:
            subprocess.run([BENCH, "--seconds", "2", "--render", case, out], check=True, stdout=subprocess.DEVNULL,
                           env=env)
            return out
        if case is not None:
            preset = os.path.join(home, case + ".fxp")
            subprocess.run([BENCH, "--write-preset", case, preset], check=True, stdout=subprocess.DEVNULL, env=env)
            arguments = ["--preset", preset, *arguments]
        subprocess.run([ORVEL, "render", *arguments, "--out", out], check=True, stdout=subprocess.DEVNULL, env=env)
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


def decibels(x):
    if math.isnan(x):
        return math.nan
    return 20.0 * math.log10(x) if x > 0.0 else -math.inf


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--store":
        os.makedirs(sys.argv[2], exist_ok=True)
        for name in RENDERS:
            print("stored", render(name, sys.argv[2]))
        return 0
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        for name in RENDERS:
            a, b = samples(os.path.join(sys.argv[1], name)), samples(render(name, folder))
            if len(a) != len(b):
                print(name, "length differs:", len(a), len(b))
                failed = True
                continue
            if a == b:
                print("%s: bit-identical" % name)
                continue
            peak = max(abs(x - y) for x, y in zip(a, b))
            level = math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)) / len(a))
            reference = math.sqrt(sum(x * x for x in a) / len(a))
            relative = decibels(level / reference) if reference > 0.0 else math.inf
            print("%s: largest difference %.3g (%.1f dBFS), difference %.1f dB of the reference" %
                  (name, peak, decibels(peak), relative))
            # A render with NaN in it has a NaN level, which no comparison passes.
            failed = failed or not relative <= LIMIT_DB
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
