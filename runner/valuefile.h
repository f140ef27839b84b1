// Value files: the binary format of every value that enters or leaves the
// runner. A 16-byte header of four little-endian int32 counts (rows,
// columns, channels, slices) followed by the values as little-endian
// doubles. Images are stored plane by plane (slice, then channel) and, inside
// a plane, column by column with the row index fastest. Arrays are written
// row by row but read column by column (see GetArray).
#pragma once

#include <memory>
#include <string>

#include "core/pending_file.h"
#include "datatypes.h"
#include "image.h"

namespace zel {

// A value file that cannot be read or written: what() is
// "<file name>: <problem>".
using ValueFileError = FileError;

// The largest element count an image or array file may announce: counts are
// formed in 32-bit arithmetic by the files' producers.
constexpr unsigned long long kMaxElements = 0xFFFFFFFFull;

// Readers. Each throws ValueFileError when the file cannot be opened, is
// shorter than its header (or kind) needs, has a negative count or announces
// more elements than kMaxElements; std::bad_alloc when the values do not fit
// in memory. The header of a number, coordinate or colour file is ignored.
CImg<double> GetImage(const char* path);

// A quarter turn of every plane, as the geometry operations define it: plus
// is clockwise as displayed (out(h - 1 - y, x) = in(x, y)), minus
// anticlockwise (out(y, w - 1 - x) = in(x, y)).
// Transposed is not a turn: every plane is read as its transpose, which is
// the file's own column order, so the read is a straight copy. An operation
// that treats every sample alike gives the transpose of its result from it,
// and that result written back with WriteImage(..., transposed) is the file
// it would have written: both transposes of the run are saved.
enum class QuarterTurn { None, Plus, Minus, Transposed };
// GetImage, each plane turned as it is read (width and height exchanged):
// the same checks and errors, and no more work than an unturned read.
CImg<double> GetImage(const char* path, QuarterTurn turn);

// GetImage(path, QuarterTurn::Transposed) read straight into the result file
// of the same sizes for `target`: the file is created (a PendingFile), given
// its whole size, mapped, and the input's header and values copied into it;
// the image returned is a shared view of the mapped values, and `file` owns
// the mapping. An operation that writes its result over that image fills the
// result file in place. Where that cannot be done (an empty image, a stream,
// a file of several slices and channels, whose planes are not in the image's
// order, or a file system that cannot map the file) the image is read as
// GetImage reads it and `file` is left empty.
CImg<double> GetImageInto(const char* path, const std::string& target, std::unique_ptr<PendingFile>& file);

// For commands that use only an image's sizes: the file is checked exactly
// as GetImage checks it, but its pixels are not loaded. The image is shared
// over a read-only mapping of zeros that takes no memory until read; the
// mapping lives as long as this object.
class ImageSizes {
 public:
  explicit ImageSizes(const char* path);
  ~ImageSizes();
  ImageSizes(const ImageSizes&) = delete;
  ImageSizes& operator=(const ImageSizes&) = delete;
  const CImg<double>& image() const { return img_; }

 private:
  CImg<double> img_;
  void* mapping_ = nullptr;
  size_t bytes_ = 0;
};
ConvArray GetArray(const char* path);        // sy rows, sx columns; the last of sv planes
CoOrdinate GetCoOrd(const char* path);       // two values, truncated toward zero
RGBTriplet GetRGBTrip(const char* path);     // three values, truncated toward zero
double GetNumber(const char* path);          // one value, unchanged

// Writers: each writes one value file into a fresh PendingFile. An image
// file is given its whole size first and filled through a mapping (written
// where the file system cannot map it).
void WriteImage(PendingFile& file, const CImg<double>& img);
// img holds the transpose of every plane (an image read
// QuarterTurn::Transposed): written as the untransposed image's file.
void WriteTransposedImage(PendingFile& file, const CImg<double>& img);
void WriteArray(PendingFile& file, const ConvArray& arr);
void WriteNumber(PendingFile& file, double num);
void WriteCoOrd(PendingFile& file, const CoOrdinate& p);
void WriteRGBTrip(PendingFile& file, const RGBTriplet& col);

// Convenience: write one value file at path, whole or not at all.
template <class Writer, class Value>
void WriteValueFile(const std::string& path, Writer writer, const Value& v) {
  PendingFile file(path);
  writer(file, v);
  file.finish();
  file.commit();
}

}  // namespace zel
