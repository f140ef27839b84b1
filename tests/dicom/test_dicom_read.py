#!/usr/bin/python3
"""DICOMRead and DICOMReadSingle run end to end on DICOM files that pydicom
writes here, and on the files and series that pydicom ships, with pydicom as
the oracle; colour pictures that scikit-image ships go through DICOMSave and
back.

Usage: test_dicom_read.py <zel_toolbox>   (ZEL_RUN_WRAPPER, if set, is put
before the runner, as the runner tests do, for example a valgrind command).
"""
import os
import resource
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import warnings
import zlib

import numpy as np
import pydicom
import pydicom.config
import pydicom.data
import pydicom.filebase
import pydicom.filewriter
import pydicom.misc
import skimage.data
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.pixel_data_handlers import numpy_handler, rle_handler
from pydicom.pixel_data_handlers.util import apply_modality_lut, pack_bits
from pydicom.sequence import Sequence
from pydicom.uid import (DeflatedExplicitVRLittleEndian, ExplicitVRBigEndian, ExplicitVRLittleEndian,
                         ImplicitVRLittleEndian, generate_uid)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "realdata"))
from toolbox import read_value_file  # noqa: E402  (the value-file reader of the real-data tests)

TOOLBOX = None
RESULT = "temp_out_kq_matfile0.kqmat"
STUDY, SERIES = generate_uid(), generate_uid()
TEST_FILES = os.path.join(os.path.dirname(pydicom.data.__file__), "test_files")


def slice_dataset(number, pixels, series=SERIES, slope=None, intercept=None):
    """A CT slice of int16 pixels with a sequence of undefined length."""
    ds = Dataset()
    ds.SOPClassUID = "1.2.840.10008.5.1.4.1.1.2"
    ds.SOPInstanceUID = generate_uid()
    item = Dataset()
    item.ReferencedSOPClassUID = ds.SOPClassUID
    item.ReferencedSOPInstanceUID = generate_uid()
    ds.ReferencedImageSequence = Sequence([item])
    ds["ReferencedImageSequence"].is_undefined_length = True
    ds.Modality = "CT"
    ds.StudyInstanceUID, ds.SeriesInstanceUID = STUDY, series
    ds.InstanceNumber = number
    ds.SamplesPerPixel, ds.PhotometricInterpretation = 1, "MONOCHROME2"
    ds.Rows, ds.Columns = pixels.shape
    ds.BitsAllocated, ds.BitsStored, ds.HighBit, ds.PixelRepresentation = 16, 16, 15, 1
    if slope is not None:
        ds.RescaleSlope, ds.RescaleIntercept = slope, intercept
    ds.PixelData = pixels.astype("<i2").tobytes()
    return ds


def write(path, ds, implicit=False, preamble=True):
    ds.is_little_endian, ds.is_implicit_VR = True, implicit
    if preamble:
        ds.file_meta = FileMetaDataset()
        ds.file_meta.MediaStorageSOPClassUID = ds.SOPClassUID
        ds.file_meta.MediaStorageSOPInstanceUID = ds.SOPInstanceUID
        ds.file_meta.TransferSyntaxUID = ImplicitVRLittleEndian if implicit else ExplicitVRLittleEndian
        ds.preamble = b"\0" * 128
        pydicom.dcmwrite(path, ds, write_like_original=False)
    else:  # the bare data set: no preamble, no "DICM", no meta information
        pydicom.dcmwrite(path, ds, write_like_original=True)


def write_value_file(path, volume):
    """An array [slice][channel][row][column] as an image value file."""
    slices, channels, rows, cols = volume.shape
    with open(path, "wb") as f:
        f.write(struct.pack("<4i", rows, cols, channels, slices))
        f.write(np.ascontiguousarray(volume.transpose(0, 1, 3, 2), dtype="<f8").tobytes())


def modality_values(path):
    ds = pydicom.dcmread(path, force=True)
    return apply_modality_lut(ds.pixel_array, ds).astype(float)


def numpy_decoded(path):
    """pydicom's values of a file, modality rescale applied, as an array
    [frame][channel][row][column], decoded with numpy alone (pydicom's own
    RLE decoder included, no plugin); None where that cannot decode it."""
    handlers = pydicom.config.pixel_data_handlers
    pydicom.config.pixel_data_handlers = [numpy_handler, rle_handler]
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")  # on the odd files pydicom ships to be odd
            ds = pydicom.dcmread(path)
            values = apply_modality_lut(ds.pixel_array, ds).astype(float)
    except Exception:
        return None
    finally:
        pydicom.config.pixel_data_handlers = handlers
    frames, samples = int(ds.get("NumberOfFrames") or 1), int(ds.get("SamplesPerPixel", 1))
    if frames == 1:
        values = values[None]
    return values[:, None] if samples == 1 else values.transpose(0, 3, 1, 2)


def encoding(path):
    """What decides how a file is decoded: transfer syntax, bits allocated,
    samples, photometric interpretation, several frames or one, pixel data."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # (values are read when asked for)
        ds = pydicom.dcmread(path, force=True)
        return (str(getattr(ds, "file_meta", {}).get("TransferSyntaxUID", "")), ds.get("BitsAllocated"),
                ds.get("SamplesPerPixel"), ds.get("PhotometricInterpretation"),
                str(ds.get("NumberOfFrames", 1)) != "1", "PixelData" in ds)


def shipped_dicom_files(one_per_encoding=False, keep=()):
    """The DICOM files that pydicom ships (by name or by the "DICM" mark):
    all those of its test folder, and the first of each folder below it,
    whose files are series of one encoding (read whole elsewhere). With
    one_per_encoding, only the first file of each encoding, and those named
    in keep."""
    found, seen = [], set()
    for folder, _, names in sorted(os.walk(TEST_FILES)):
        paths = [os.path.join(folder, n) for n in sorted(names)]
        paths = [p for p in paths if p.endswith(".dcm") or pydicom.misc.is_dicom(p)]
        for path in paths if folder == TEST_FILES else paths[:1]:
            kind = encoding(path) if one_per_encoding else path
            if kind not in seen or os.path.basename(path) in keep:
                seen.add(kind)
                found.append(path)
    return found


class DicomRead(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="zel_dicom_")
        self.addCleanup(shutil.rmtree, self.work)

    def run_toolbox(self, *args):
        wrapper = shlex.split(os.environ.get("ZEL_RUN_WRAPPER", ""))
        return subprocess.run(wrapper + [TOOLBOX] + list(args), cwd=self.work, capture_output=True, text=True)

    def result(self):
        return read_value_file(os.path.join(self.work, RESULT))

    def folder(self, name):
        path = os.path.join(self.work, name)
        os.makedirs(path)
        return path

    def expect_error(self, run, culprit):
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertEqual(run.stdout, "")
        self.assertEqual(run.stderr.count("\n"), 1, run.stderr)
        self.assertIn(culprit, run.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.work, RESULT)))

    def test_shipped_series_comes_in_instance_order(self):
        # Seven MR slices whose file names are not in instance order.
        folder = os.path.join(os.path.dirname(pydicom.data.__file__), "test_files", "dicomdirtests", "98892003", "MR700")
        names = sorted(os.listdir(folder))
        run = self.run_toolbox("DICOMRead", os.path.join(folder, names[3]))
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, RESULT, ""))
        datasets = sorted((pydicom.dcmread(os.path.join(folder, n)) for n in names), key=lambda d: d.InstanceNumber)
        self.assertNotEqual([d.filename for d in datasets], sorted(d.filename for d in datasets))
        expected = np.stack([d.pixel_array for d in datasets]).astype(float)
        np.testing.assert_array_equal(self.result()[:, 0], expected)
        with open(os.path.join(self.work, "tempfile.txt")) as f:
            self.assertEqual(f.read(), "".join(n + "\n" for n in names))

    def test_mixed_encodings_and_strangers_in_the_folder(self):
        folder = self.folder("series")
        rng = np.random.default_rng(5)
        pixels = {n: rng.integers(-2000, 3000, (6, 9)) for n in (1, 2, 3, 4)}
        # Instance 3 is implicit VR with its own rescale, 1 has no preamble,
        # 4 has no preamble and implicit VR; none has an extension.
        write(os.path.join(folder, "b"), slice_dataset(3, pixels[3], slope=2.5, intercept=-1024), implicit=True)
        write(os.path.join(folder, "c"), slice_dataset(1, pixels[1]), preamble=False)
        write(os.path.join(folder, "a.dcm"), slice_dataset(2, pixels[2], slope=1, intercept=-1000))
        write(os.path.join(folder, "z"), slice_dataset(4, pixels[4]), implicit=True, preamble=False)
        # Strangers: another series, a slice of another size, text, a
        # file that starts like a bare data set and is garbage, a folder.
        write(os.path.join(folder, "other"), slice_dataset(1, pixels[1], series=generate_uid()))
        write(os.path.join(folder, "small"), slice_dataset(5, pixels[1][:4]))
        with open(os.path.join(folder, "notes.txt"), "w") as f:
            f.write("not DICOM\n")
        with open(os.path.join(folder, "junk"), "wb") as f:
            f.write(b"\x08\x00\x05\x00" + bytes(rng.integers(0, 256, 3000, dtype=np.uint8)))
        os.makedirs(os.path.join(folder, "sub"))
        run = self.run_toolbox("DICOMRead", os.path.join(folder, "b"))
        self.assertEqual((run.returncode, run.stdout), (0, RESULT), run.stderr)
        self.assertEqual(run.stderr.count("\n"), 1, run.stderr)
        self.assertIn("passed over 1 file ", run.stderr)
        expected = [pixels[1], pixels[2] - 1000.0, pixels[3] * 2.5 - 1024, pixels[4]]
        np.testing.assert_array_equal(self.result()[:, 0], np.stack(expected))
        # The single-file reader gives the same values for each file.
        for name, z in (("a.dcm", 1), ("b", 2)):
            single = os.path.join(self.work, "single.dcm")
            shutil.copy(os.path.join(folder, name), single)
            self.assertEqual(self.run_toolbox("DICOMReadSingle", single).returncode, 0)
            np.testing.assert_array_equal(self.result()[0, 0], expected[z])
            np.testing.assert_array_equal(modality_values(single), expected[z])

    def test_compressed_and_colour_files_decode_as_pydicom_does(self):
        # RLE (grey and colour) and a CT slice with a rescale, as pydicom decodes them.
        for name in ("MR_small_RLE.dcm", "SC_rgb_rle.dcm", "SC_rgb_rle_16bit.dcm", "CT_small.dcm"):
            path = pydicom.data.get_testdata_file(name)
            run = self.run_toolbox("DICOMReadSingle", path)
            self.assertEqual((run.returncode, run.stderr), (0, ""), name)
            got = self.result()[0]
            expected = modality_values(path)
            expected = expected.transpose(2, 0, 1) if expected.ndim == 3 else expected[None]
            np.testing.assert_array_equal(got, expected, name)

    def test_shipped_files_read_as_pydicom_decodes_them_or_are_refused_by_name(self):
        # Every file that pydicom decodes with numpy alone gives its values
        # and all its frames; any other is read, or refused with a message
        # naming what is not supported, never "damaged" unless it is.
        truncated = {"MR_truncated.dcm", "rtplan_truncated.dcm"}
        refusals = ("is not supported", "not a DICOM image file", "holds no pixel data")
        # Compressed files that pydicom decodes only with a plugin, and an
        # uncompressed twin holding the same picture.
        twins = {"MR_small_jpeg_ls_lossless.dcm": "MR_small.dcm", "SC_rgb_jpeg_gdcm.dcm": "SC_rgb_rle.dcm",
                 "SC_rgb_jpeg.dcm": "SC_rgb_jpeg_dcmd.dcm"}
        # Under a wrapper (valgrind: seconds a run), every decoding path once.
        wrapped = bool(os.environ.get("ZEL_RUN_WRAPPER"))
        compared = read = refused = 0
        for path in shipped_dicom_files(wrapped, keep=set(twins) | truncated):
            name = os.path.basename(path)
            with self.subTest(name):
                if os.path.exists(os.path.join(self.work, RESULT)):
                    os.remove(os.path.join(self.work, RESULT))
                run = self.run_toolbox("DICOMReadSingle", path)
                expected = numpy_decoded(os.path.join(TEST_FILES, twins.get(name, name)))
                if expected is not None:
                    self.assertEqual((run.returncode, run.stderr), (0, ""))
                    np.testing.assert_array_equal(self.result(), expected)
                    compared += 1
                elif run.returncode == 0:
                    with warnings.catch_warnings():
                        warnings.simplefilter("ignore")
                        ds = pydicom.dcmread(path)
                        frames = str(ds.get("NumberOfFrames") or 1)
                        shape = (int(frames) if frames.isdigit() else 1, ds.SamplesPerPixel, ds.Rows, ds.Columns)
                    self.assertEqual(self.result().shape, shape)
                    read += 1
                else:
                    message = run.stderr.split(" (inputs:")[0]
                    self.expect_error(run, path)
                    if name in truncated:
                        self.assertTrue(message.endswith(("truncated or damaged",) + refusals), message)
                    else:
                        self.assertTrue(message.endswith(refusals), message)
                    refused += 1
        self.assertGreater(compared, 12 if wrapped else 25)
        self.assertGreater(refused, 8 if wrapped else 20)

    def test_bits_allocated_signs_and_byte_orders_of_several_frames(self):
        # Two frames at the extremes of each sample type, in both byte orders;
        # 1-bit frames of 9 pixels, so that the second starts inside a byte.
        rng = np.random.default_rng(8)
        for bits, signed, big in [(b, s, e) for b in (8, 16, 32) for s in (0, 1) for e in (False, True)] + [(1, 0, False)]:
            with self.subTest(bits=bits, signed=signed, big=big):
                if bits == 1:
                    frames = rng.integers(0, 2, (3, 3, 3))
                    data = pack_bits(frames.ravel())
                else:
                    info = np.iinfo("%s%d" % ("i" if signed else "u", bits // 8))
                    frames = rng.integers(info.min, info.max, (2, 3, 5), endpoint=True, dtype=info.dtype)
                    frames[0, 0, :2] = info.min, info.max
                    data = frames.astype(frames.dtype.newbyteorder(">" if big else "<")).tobytes()
                ds = slice_dataset(1, np.zeros((3, 3)))
                ds.Rows, ds.Columns = frames.shape[1:]
                ds.NumberOfFrames = len(frames)
                ds.BitsAllocated = ds.BitsStored = bits
                ds.HighBit, ds.PixelRepresentation = bits - 1, signed
                ds.PixelData = data
                ds["PixelData"].VR = "OW" if bits > 8 else "OB"
                ds.is_little_endian, ds.is_implicit_VR = not big, False
                ds.file_meta = FileMetaDataset()
                ds.file_meta.MediaStorageSOPClassUID = ds.SOPClassUID
                ds.file_meta.MediaStorageSOPInstanceUID = ds.SOPInstanceUID
                ds.file_meta.TransferSyntaxUID = ExplicitVRBigEndian if big else ExplicitVRLittleEndian
                path = os.path.join(self.work, "frames.dcm")
                pydicom.dcmwrite(path, ds, write_like_original=False)
                np.testing.assert_array_equal(numpy_decoded(path)[:, 0], frames)  # the file says what we meant
                run = self.run_toolbox("DICOMReadSingle", path)
                self.assertEqual((run.returncode, run.stderr), (0, ""))
                np.testing.assert_array_equal(self.result()[:, 0], frames.astype(float))

    def test_multi_frame_files_give_consecutive_slices_in_a_series(self):
        # pydicom's dose grids (one study and series, no instance numbers):
        # 15 frames each in big endian, implicit VR and RLE, beside one frame.
        folder = self.folder("dose")
        order = [("rtdose_expb.dcm", 3), ("rtdose_1frame.dcm", 1), ("rtdose_rle.dcm", 2), ("rtdose.dcm", 4)]
        for k, (name, number) in enumerate(order):
            ds = pydicom.dcmread(os.path.join(TEST_FILES, name))
            ds.InstanceNumber = number
            ds.save_as(os.path.join(folder, "f%d" % k))  # names in an order unlike the instance order
        run = self.run_toolbox("DICOMRead", os.path.join(folder, "f0"))
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, RESULT, ""))
        by_number = sorted(range(len(order)), key=lambda k: order[k][1])
        expected = np.concatenate([numpy_decoded(os.path.join(folder, "f%d" % k)) for k in by_number])
        self.assertEqual(expected.shape[0], 1 + 15 * 3)
        np.testing.assert_array_equal(self.result(), expected)

    def test_colour_pictures_saved_as_dicom_read_back(self):
        # A photograph, the same with values that need 16-bit signed and then
        # 32-bit samples (whole numbers, rounded half up), and a two-slice
        # colour volume, each through DICOMSave and DICOMReadSingle, and
        # through pydicom as an independent reader of the written file.
        cat = skimage.data.chelsea().astype(float).transpose(2, 0, 1)[None]
        cases = {"photo": cat, "signed": cat * 1.7 - 100.25, "wide": cat * 1000.5 - 70000,
                 "volume": np.concatenate([cat, 255 - cat[:, :, ::-1]])}
        for name, volume in cases.items():
            with self.subTest(name):
                write_value_file(os.path.join(self.work, "in.kqmat"), volume)
                saved = self.run_toolbox("DICOMSave", "in.kqmat", name + ".dcm")
                self.assertEqual((saved.returncode, saved.stdout, saved.stderr), (0, "success\n", ""))
                whole = np.floor(volume + 0.5)
                ds = pydicom.dcmread(os.path.join(self.work, name + ".dcm"))
                self.assertEqual(ds.PhotometricInterpretation, "RGB")
                np.testing.assert_array_equal(numpy_decoded(os.path.join(self.work, name + ".dcm")), whole)
                loaded = self.run_toolbox("DICOMReadSingle", name + ".dcm")
                self.assertEqual((loaded.returncode, loaded.stderr), (0, ""))
                np.testing.assert_array_equal(self.result(), whole)

    def test_working_folder_entries_are_never_slices(self):
        # The listing and the old result are slices of the series themselves:
        # taking them in would make the volume four slices deep.
        rng = np.random.default_rng(6)
        first, second = rng.integers(0, 900, (5, 7)), rng.integers(0, 900, (5, 7))
        write(os.path.join(self.work, "slice1"), slice_dataset(1, first))
        write(os.path.join(self.work, "slice2"), slice_dataset(2, second))
        write(os.path.join(self.work, "tempfile.txt"), slice_dataset(0, first))
        write(os.path.join(self.work, RESULT), slice_dataset(3, second))
        run = self.run_toolbox("DICOMRead", "slice2")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, RESULT, ""))
        np.testing.assert_array_equal(self.result()[:, 0], np.stack([first, second]))
        with open(os.path.join(self.work, "tempfile.txt")) as f:
            self.assertEqual(f.read(), "slice1\nslice2\n%s\ntempfile.txt\n" % RESULT)

    def test_a_path_is_only_a_path(self):
        folder = self.folder("""a b 'q' "d";$(touch pwned)`touch pwned2`""")
        pixels = np.arange(12).reshape(3, 4)
        write(os.path.join(folder, "x; rm -rf y"), slice_dataset(1, pixels))
        run = self.run_toolbox("DICOMRead", os.path.join(folder, "x; rm -rf y"))
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, RESULT, ""))
        np.testing.assert_array_equal(self.result()[:, 0], pixels[None])  # one file, one slice
        self.assertEqual(sorted(os.listdir(self.work)), sorted([os.path.basename(folder), RESULT, "tempfile.txt"]))

    def test_equal_instance_numbers_keep_both_in_name_order(self):
        folder = self.folder("dup")
        slices = [np.full((2, 3), v) for v in (10, 20, 30)]
        write(os.path.join(folder, "n2b"), slice_dataset(2, slices[2]))
        write(os.path.join(folder, "n2a"), slice_dataset(2, slices[1]))
        write(os.path.join(folder, "n1"), slice_dataset(1, slices[0]))
        self.assertEqual(self.run_toolbox("DICOMRead", os.path.join(folder, "n1")).returncode, 0)
        np.testing.assert_array_equal(self.result()[:, 0], np.stack(slices))

    def test_bad_input_takes_the_error_path(self):
        folder = self.folder("bad")
        good = slice_dataset(1, np.arange(64).reshape(8, 8))
        write(os.path.join(folder, "good"), good)
        with open(os.path.join(folder, "good"), "rb") as f:
            whole = f.read()
        with open(os.path.join(folder, "cut"), "wb") as f:
            f.write(whole[:-40])  # ends inside the pixel data
        grown = slice_dataset(1, np.arange(64).reshape(8, 8), series=generate_uid())
        grown.Rows = 80  # the header announces ten times the pixel data it holds
        write(os.path.join(folder, "grown"), grown)
        with open(os.path.join(folder, "text"), "w") as f:
            f.write("hello\n" * 40)
        # An element that announces 2.5 GB in a file of a few hundred bytes.
        write(os.path.join(folder, "liar"), slice_dataset(1, np.arange(64).reshape(8, 8), series=generate_uid(),
                                                          slope="2", intercept="0"), implicit=True)
        with open(os.path.join(folder, "liar"), "rb") as f:
            liar = bytearray(f.read())
        at = liar.index(b"\x28\x00\x53\x10") + 4  # Rescale Slope's 4-byte length
        liar[at:at + 4] = (0xA0000000).to_bytes(4, "little")
        with open(os.path.join(folder, "liar"), "wb") as f:
            f.write(liar)
        for name in ("missing", "text", "cut", "grown", "liar", ""):
            path = os.path.join(folder, name)
            self.expect_error(self.run_toolbox("DICOMRead", path), path)
            if name not in ("", "text"):  # (other formats go to the image library)
                self.expect_error(self.run_toolbox("DICOMReadSingle", path + ".dcm" if name == "missing" else path),
                                  path)
        # A truncated file of the series fails the whole read, naming it.
        shutil.copy(os.path.join(folder, "cut"), os.path.join(folder, "cut2"))
        self.expect_error(self.run_toolbox("DICOMRead", os.path.join(folder, "good")), "cut")

    def test_a_deflated_lie_costs_no_memory(self):
        # A deflated data set whose pixel data announce 2.5 GB: the parser of
        # a deflated stream would allocate them before reading a byte.
        ds = slice_dataset(1, np.arange(64).reshape(8, 8))
        with pydicom.filebase.DicomBytesIO() as buffer:
            buffer.is_little_endian, buffer.is_implicit_VR = True, False
            pydicom.filewriter.write_dataset(buffer, ds)
            plain = bytearray(buffer.getvalue())
        at = plain.index(b"\xe0\x7f\x10\x00OW\x00\x00") + 8
        plain[at:at + 4] = (0xA0000000).to_bytes(4, "little")
        ds.file_meta = FileMetaDataset()
        ds.file_meta.MediaStorageSOPClassUID = ds.SOPClassUID
        ds.file_meta.MediaStorageSOPInstanceUID = ds.SOPInstanceUID
        ds.file_meta.TransferSyntaxUID = DeflatedExplicitVRLittleEndian
        packer = zlib.compressobj(9, zlib.DEFLATED, -zlib.MAX_WBITS)
        path = os.path.join(self.work, "lie.dcm")
        with open(path, "wb") as f:
            f.write(b"\0" * 128 + b"DICM")
            pydicom.filewriter.write_file_meta_info(f, ds.file_meta)
            f.write(packer.compress(bytes(plain)) + packer.flush())
        self.expect_error(self.run_toolbox("DICOMReadSingle", path), path)
        self.assertLess(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, 1024 * 1024)  # KiB: under 1 GiB

    def test_unreadable_folder_takes_the_error_path(self):
        folder = self.folder("locked")
        write(os.path.join(folder, "s"), slice_dataset(1, np.zeros((2, 2))))
        os.chmod(folder, 0o100)  # the file can be opened, the folder not listed
        self.addCleanup(os.chmod, folder, 0o700)
        try:
            os.listdir(folder)
            self.skipTest("this user lists any folder")
        except PermissionError:
            pass
        self.expect_error(self.run_toolbox("DICOMRead", os.path.join(folder, "s")), folder)


if __name__ == "__main__":
    TOOLBOX = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
