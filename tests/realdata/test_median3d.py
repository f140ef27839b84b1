"""Median3D on volumes of real pictures against scipy's 3 x 3 x 3 median with
zeros outside: the astronaut's three colour planes as slices (strongly
correlated neighbours), and five grey pictures cropped to a width that is
not a multiple of the vector width."""
import unittest

import numpy as np
import scipy.ndimage
import skimage.data

from toolbox import ToolboxTestCase, grey_pictures


class Median3DOnRealVolumes(ToolboxTestCase):
    def test_agrees_with_scipy(self):
        astronaut = np.moveaxis(skimage.data.astronaut().astype(float), 2, 0)
        crops = [p[:150, :283] for p in grey_pictures("camera", "coins", "moon", "page", "text").values()]
        for name, volume in (("astronaut", astronaut), ("five pictures", np.stack(crops))):
            with self.subTest(volume=name):
                (out,) = self.toolbox.run("Median3D", volume, whole=True)
                want = scipy.ndimage.median_filter(volume, size=3, mode="constant", cval=0.0)
                np.testing.assert_array_equal(out[:, 0], want)


if __name__ == "__main__":
    unittest.main()
