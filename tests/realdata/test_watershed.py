"""The watershed on scikit-image's photographs, held against scikit-image's
own flooding of the same levels from the same minima.

Each picture is cut into tiles small enough that their basins stay below
label 255 (labels are clamped there), so every label names one basin. On
each tile the levels are the twice smoothed, twice rounded picture (3x3 mean,
frame 0), the markers its regional minima (8 neighbours) numbered in raster
order, and the reference skimage.segmentation.watershed with 8 neighbours.

The two differ where a pixel is reached by two basins at once: the reference
gives it to the basin queued first, the toolbox to the largest label around
it. On photographs such ties are 2 to 4% of the pixels.
"""
import unittest

import numpy as np
import scipy.ndimage as ndi
import skimage.morphology
import skimage.segmentation

from toolbox import ToolboxTestCase, grey_pictures

PICTURES = ("coins", "camera", "page", "moon", "text", "astronaut", "brick", "horse")
TILE = 96


def levels_of(picture):
    """The 3x3 mean with the frame left at 0, rounded half up; twice."""
    out = picture
    for _ in range(2):
        rows, cols = out.shape
        total = sum(out[1 + dy:rows - 1 + dy, 1 + dx:cols - 1 + dx] for dy in (-1, 0, 1) for dx in (-1, 0, 1))
        out = np.zeros_like(out)
        out[1:-1, 1:-1] = np.floor(total / 9.0 + 0.5)
    return out


def neighbours(a, fill):
    """The eight neighbours of every pixel, fill outside: array [8][rows][cols]."""
    padded = np.pad(a, 1, constant_values=fill)
    rows, cols = a.shape
    return np.stack([padded[1 + dy:1 + dy + rows, 1 + dx:1 + dx + cols]
                     for dy in (-1, 0, 1) for dx in (-1, 0, 1) if dy or dx])


def tiles(picture):
    rows, cols = picture.shape
    for y in range(0, rows - TILE // 2, TILE):
        for x in range(0, cols - TILE // 2, TILE):
            yield picture[y:y + TILE, x:x + TILE]


class WatershedOnPhotographs(ToolboxTestCase):
    def test_basins_match_a_reference_flood(self):
        for name, picture in grey_pictures(*PICTURES).items():
            with self.subTest(picture=name):
                self.check_picture(name, picture)

    def check_picture(self, name, picture):
        agree = explained = total = 0
        for tile in tiles(picture):
            levels = levels_of(tile)
            minima = skimage.morphology.local_minima(levels, connectivity=2, allow_borders=True)
            markers, count = ndi.label(minima, structure=np.ones((3, 3)))
            self.assertLess(count, 255, name)  # every label names one basin
            want = skimage.segmentation.watershed(levels, markers, connectivity=2)
            labels, bounds = self.toolbox.run("Watershed", tile)
            agree += np.count_nonzero(labels == want)
            # Where they differ, the toolbox's label is the largest around the
            # pixel and the reference's is one of the basins that touch it.
            ours = neighbours(labels, 0)
            tie = (labels >= ours.max(axis=0)) & (ours == want).any(axis=0)
            explained += np.count_nonzero((labels == want) | tie)
            total += labels.size
            # Each minimum is its own basin.
            np.testing.assert_array_equal(labels[minima], markers[minima], name)
            # A pixel whose one lowest neighbour lies strictly below it
            # carries that neighbour's label: the flood came from there.
            around = neighbours(levels, np.inf)
            low = around.min(axis=0)
            lowest = np.argmin(around, axis=0)
            steep = (low < levels) & ((around == low).sum(axis=0) == 1)
            from_there = np.take_along_axis(neighbours(labels, 0), lowest[None], axis=0)[0]
            np.testing.assert_array_equal(labels[steep], from_there[steep], name)
            # Bounds: 255 where a neighbour has a smaller label.
            smaller = (neighbours(labels, np.inf) < labels).any(axis=0)
            np.testing.assert_array_equal(bounds, np.where(smaller, 255.0, 0.0), name)
        self.assertGreaterEqual(explained / total, 0.99, "%s: %.4f agree or are ties" % (name, explained / total))
        self.assertGreaterEqual(agree / total, 0.95, "%s: %.4f of the pixels agree" % (name, agree / total))


if __name__ == "__main__":
    unittest.main()
