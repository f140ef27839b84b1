"""LineFit on real edge maps: the Canny edges (scikit-image's) of the
pictures that scikit-image ships, and the outlines of real objects
thresholded by Otsu's method. Whatever the chains look like, the fitted
segments and the input must lie close to each other both ways, measured
with scipy's Euclidean distance transform."""
import unittest

import numpy as np
import skimage.feature
import skimage.filters
from scipy import ndimage

from toolbox import ToolboxTestCase, grey_pictures

# The checkerboard's corners leave chains that a trace from their middle
# does not bring back to where it started.
PICTURES = ("camera", "coins", "astronaut", "page", "text", "chelsea", "coffee", "rocket", "checkerboard")
OBJECTS = ("coins", "camera", "page", "horse")


def outlines(obj):
    """The object pixels with a 4-neighbour in the background (an 8-connected
    outline) and those with any neighbour there (a 4-connected one, made of
    steps); outside the picture counts as background."""
    bg = np.pad(~obj, 1, constant_values=True)
    four = bg[:-2, 1:-1] | bg[2:, 1:-1] | bg[1:-1, :-2] | bg[1:-1, 2:]
    eight = four | bg[:-2, :-2] | bg[:-2, 2:] | bg[2:, :-2] | bg[2:, 2:]
    return obj & four, obj & eight


class LineFitOnRealEdges(ToolboxTestCase):
    def check(self, name, edges):
        out = self.toolbox.run("LineFit", np.where(edges, 255.0, 0.0), extra=(0,))[0]
        self.assertEqual(out.shape, edges.shape)
        self.assertTrue(np.isin(out, (0.0, 255.0)).all(), name)
        lines = out == 255
        # At least 95% of the edge pixels within 2.5 pixels of a segment: a
        # chain cut at every step of a staircase loses most of them.
        covered = (ndimage.distance_transform_edt(~lines)[edges] <= 2.5).mean()
        self.assertGreaterEqual(covered, 0.95, name)
        # Every segment pixel within 2 pixels of an edge pixel: a segment
        # drawn across open ground breaks it.
        far = ndimage.distance_transform_edt(~edges)[lines].max()
        self.assertLessEqual(far, 2.0, name)

    def test_canny_edges_of_pictures(self):
        for name, picture in grey_pictures(*PICTURES).items():
            with self.subTest(name):
                self.check(name, skimage.feature.canny(picture / 255.0))

    def test_outlines_of_thresholded_objects(self):
        for name, picture in grey_pictures(*OBJECTS).items():
            obj = picture > skimage.filters.threshold_otsu(picture)
            for kind, edges in zip(("8-connected", "4-connected"), outlines(obj)):
                with self.subTest(name + " " + kind):
                    self.check(name + " " + kind, edges)


if __name__ == "__main__":
    unittest.main()
