#!/usr/bin/python3
"""Whole runs of the element-wise commands against their floor: a program
that reads the value file into a mapping of its pre-allocated result file,
inverts there and renames (zel_invert_floor, built with the benchmarks), and
against vips invert / vips copy on one thread; "GetWidth" on a tiny file
shows the fixed cost of a run. With --before, an older zel_toolbox runs the
same commands in the same alternation.

Usage: runner_vs_floor.py <zel_toolbox> <zel_invert_floor> [runs] [--before TOOL] [--side N] [--dir FOLDER]...

Every pair is run alternately `runs` times and the medians compared, once
per --dir (default: /dev/shm and the system's temporary folder).
"""
import os
import shutil
import sys
import tempfile

import numpy as np

from runner_vs_vips import Runner, test_image, write_number, write_value_file, write_vips_image


def option(args, name, default=None, many=False):
    found = []
    while name in args:
        k = args.index(name)
        found.append(args[k + 1])
        del args[k:k + 2]
    if many:
        return found or default
    return found[-1] if found else default


def main():
    args = sys.argv[1:]
    before = option(args, "--before")
    side = int(option(args, "--side", "4096"))
    folders = option(args, "--dir", ["/dev/shm", tempfile.gettempdir()], many=True)
    tool, floor = os.path.abspath(args[0]), os.path.abspath(args[1])
    runs = int(args[2]) if len(args) > 2 else 9
    before = os.path.abspath(before) if before else None
    one = dict(os.environ, VIPS_CONCURRENCY="1", OMP_NUM_THREADS="1")
    default = {k: v for k, v in os.environ.items() if k not in ("VIPS_CONCURRENCY", "OMP_NUM_THREADS")}
    print("image: %d x %d doubles, %d runs each, medians" % (side, side, runs))
    for folder in folders:
        work = tempfile.mkdtemp(prefix="zel_vs_floor_", dir=folder)
        try:
            img = test_image(side)
            write_value_file(os.path.join(work, "img.kqmat"), img)
            write_value_file(os.path.join(work, "tiny.kqmat"), img[:4, :4])
            with open(os.path.join(work, "far.kqmat"), "wb") as f:  # a coordinate outside the image
                f.write(np.array([2, 1, 1, 1], dtype="<i4").tobytes() + np.array([-5.0, -5.0], dtype="<f8").tobytes())
            write_number(os.path.join(work, "t.kqmat"), 128.0)
            write_number(os.path.join(work, "two.kqmat"), 2.0)
            write_vips_image(work, "img", img)
            r = Runner(work, runs, None)
            zel = lambda t, *a: [t] + list(a)
            floor_cmd = [floor, "img.kqmat", "floor.kqmat"]
            commands = [("NOT", ["img.kqmat"]), ("RemovePixel", ["img.kqmat", "far.kqmat"]),
                        ("Threshold", ["img.kqmat", "t.kqmat"])]
            cases = []
            for name, inputs in commands:
                cases.append(("%s / floor" % name, zel(tool, name, *inputs), floor_cmd, one, "<= 1.3"))
            cases.append(("NOT / vips invert", zel(tool, "NOT", "img.kqmat"),
                          ["vips", "invert", "img.v", "out.v"], one, "<= 0.6"))
            cases.append(("RemovePixel / vips copy", zel(tool, "RemovePixel", "img.kqmat", "far.kqmat"),
                          ["vips", "copy", "img.v", "out.v"], one, "<= 0.6"))
            for name, inputs in commands:
                cases.append(("%s, default threads / floor" % name, zel(tool, name, *inputs), floor_cmd, default, ""))
            if before:
                for name, inputs in commands + [("Rotatep90", ["img.kqmat"]), ("Gauss", ["img.kqmat", "two.kqmat"])]:
                    cases.append(("%s / before" % name, zel(tool, name, *inputs), zel(before, name, *inputs), default, ""))
                cases.append(("GetWidth tiny / before", zel(tool, "GetWidth", "tiny.kqmat"),
                              zel(before, "GetWidth", "tiny.kqmat"), default, "<= 1.0"))
            print("\n%s\n%-36s %10s %10s %7s %7s" % (folder, "time (1 thread unless said)", "zel ms", "other ms",
                                                    "ratio", "target"))
            for label, a, b, env, goal in cases:
                ta, tb = r.pair(a, b, env, env)
                print("%-36s %10.1f %10.1f %7.2f %7s" % (label, ta * 1e3, tb * 1e3, ta / tb, goal))
                sys.stdout.flush()
        finally:
            shutil.rmtree(work)


if __name__ == "__main__":
    main()
