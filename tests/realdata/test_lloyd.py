"""LloydSeg on clearly bimodal real pictures: a sensible object fraction,
and the level is the fixed point of the pooled-variance minimum-error
iteration, computed here from the histogram alone."""
import unittest

import numpy as np

from toolbox import ToolboxTestCase, grey_pictures

# Pictures with a clear dark and a clear bright class.
BIMODAL = ("coins", "page", "camera", "text", "horse", "checkerboard", "moon", "hubble_deep_field")


def lloyd_level(levels):
    """The last dark level: t -> floor((m0 + m1) / 2 + v / (m1 - m0) ln(P0 / P1)),
    v = P0 v0 + P1 v1, clamped to the levels present, from the mean until a
    level repeats."""
    h = np.bincount(levels.ravel(), minlength=256).astype(float)
    present = np.nonzero(h)[0]
    lo, hi, i, n = present[0], present[-1], np.arange(256.0), h.sum()
    clamp = lambda x: int(min(max(np.floor(x), lo), hi - 1))
    t, seen = clamp((h * i).sum() / n), set()
    while t not in seen:
        seen.add(t)
        d, b = slice(0, t + 1), slice(t + 1, 256)
        n0, n1 = h[d].sum(), h[b].sum()
        m0, m1 = (h[d] * i[d]).sum() / n0, (h[b] * i[b]).sum() / n1
        v = ((h[d] * (i[d] - m0) ** 2).sum() + (h[b] * (i[b] - m1) ** 2).sum()) / n
        t = clamp(0.5 * (m0 + m1) + v / (m1 - m0) * np.log(n0 / n1))
    return t


class LloydOnRealPictures(ToolboxTestCase):
    def test_bimodal_pictures_split_at_the_fixed_point(self):
        for name, picture in grey_pictures(*BIMODAL).items():
            with self.subTest(picture=name):
                levels = np.clip(picture, 0, 255).astype(np.int64)
                t = lloyd_level(levels)
                (out,) = self.toolbox.run("LloydSeg", picture)
                np.testing.assert_array_equal(out, np.where(levels > t, 255.0, 0.0))
                fraction = (out == 255).mean()
                self.assertTrue(0.01 < fraction < 0.99, "%s: %.4f of the pixels are object" % (name, fraction))


if __name__ == "__main__":
    unittest.main()
