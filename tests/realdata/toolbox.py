"""Runs zel_toolbox on pictures held as numpy arrays, for the tests that hold
its operations against scikit-image, scipy and pydicom on real data.

The runner is named by the environment variable ZEL_TOOLBOX (ctest sets it);
ZEL_RUN_WRAPPER, if set, is put before it, as the runner tests do.
"""
import os
import shlex
import shutil
import struct
import subprocess
import tempfile
import unittest

import numpy as np
import skimage.color
import skimage.data

RESULT = "temp_out_kq_matfile%d.kqmat"


def write_value_file(path, image):
    """A 2-D array [row][column] or a 3-D array [slice][row][column], one channel."""
    image = np.asarray(image, dtype="<f8")
    volume = image[None] if image.ndim == 2 else image
    slices, rows, cols = volume.shape
    with open(path, "wb") as f:
        f.write(struct.pack("<4i", rows, cols, 1, slices))
        # Each plane column by column, the row index fastest.
        f.write(np.ascontiguousarray(volume.transpose(0, 2, 1)).tobytes())


def read_value_file(path):
    """A value file as an array [slice][channel][row][column]."""
    with open(path, "rb") as f:
        data = f.read()
    rows, cols, channels, slices = struct.unpack("<4i", data[:16])
    values = np.frombuffer(data[16:], "<f8")
    return values.reshape(slices, channels, cols, rows).transpose(0, 1, 3, 2)


class Toolbox:
    """A temporary working folder in which the runner is called."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="zel_real_")
        self.exe = os.environ["ZEL_TOOLBOX"]

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def run(self, command, *images, extra=(), whole=False):
        """Runs command on the 2-D images or 3-D volumes (written as value
        files, in order) followed by the extra arguments (numbers, as value
        files too); returns the result planes of the first slice and channel,
        one per result, or with whole the results [slice][channel][row][column]."""
        args = []
        for i, image in enumerate(list(images) + [np.array([[v]]) for v in extra]):
            name = os.path.join(self.work, "in%d.kqmat" % i)
            write_value_file(name, image)
            args.append(name)
        wrapper = shlex.split(os.environ.get("ZEL_RUN_WRAPPER", ""))
        done = subprocess.run(wrapper + [self.exe, command] + args, cwd=self.work, capture_output=True, text=True)
        if done.returncode != 0 or done.stderr:
            raise RuntimeError("%s failed (%d): %s" % (command, done.returncode, done.stderr))
        names = done.stdout.split(" ")
        results = [read_value_file(os.path.join(self.work, n)) for n in names]
        return results if whole else [r[0, 0] for r in results]


class ToolboxTestCase(unittest.TestCase):
    """Tests that share one working folder of the runner, self.toolbox."""

    @classmethod
    def setUpClass(cls):
        cls.toolbox = Toolbox()

    @classmethod
    def tearDownClass(cls):
        cls.toolbox.close()


def grey_pictures(*names):
    """scikit-image's bundled pictures by name, as float grey levels 0..255."""
    out = {}
    for name in names:
        picture = getattr(skimage.data, name)()
        if picture.dtype == bool:
            picture = picture * 255.0
        elif picture.ndim == 3:
            picture = (skimage.color.rgb2gray(picture[..., :3]) * 255.0).round()
        out[name] = picture.astype(float)
    return out
