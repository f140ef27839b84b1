// Image and DICOM file input and output. The image library picks the format
// from the file name's extension (writing grey DICOM through medcon); DICOM
// files are read through the DICOM library (dicom_series.cpp), as the series
// reader reads them, so that both give the same values, and colour DICOM
// files are written through it (dicom_writer.cpp).
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <stdexcept>
#include <string>

#include "../core/pending_file.h"
#include "../dll.h"
#include "dicom_reader.h"
#include "dicom_writer.h"

namespace {

// The image library's message with every mention of `from` replaced by `to`.
std::string reason(const std::exception& e, const std::string& from, const std::string& to) {
  std::string text = e.what();
  for (size_t at = 0; !from.empty() && (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The largest value the format named by path's extension stores (its whole
// numbers run from 0), or 0 for a format that stores the doubles as they are.
// An extension of no format the writer supports is refused before anything
// is written.
double format_ceiling(const std::string& path) {
  const std::string ext = zel::LowerExtension(path);
  if (ext == "png" || ext == "pgm" || ext == "ppm" || ext == "pnm") return 65535.0;
  if (ext == "jpg" || ext == "jpeg" || ext == "bmp") return 255.0;
  if (ext == "tif" || ext == "tiff" || ext == "dcm") return 0.0;
  throw std::invalid_argument(path + ": cannot write this format (the writer knows .png, .jpg, .jpeg, .bmp, .pgm, "
                              ".ppm, .pnm, .tif, .tiff and .dcm)");
}

}  // namespace

// Loads one image file and keeps its first slice with all channels. A file
// that the image library would take for DICOM (by extension or by its
// "DICM" mark) is read by the DICOM reader, modality rescale applied, every
// frame a slice.
ZEL_API void DicomOpenFunSingle(CImg<double>& out, const char* path) {
  if (!path || !*path) throw std::invalid_argument("no file name given");
  if (zel::IsDicomPath(path)) return zel::ReadDicomImage(path, out);
  CImg<double> loaded;
  {
    // The image library and the converters it starts print their own
    // messages on stderr: silenced while loading, so that a failure shows as
    // the runner's one line.
    std::fflush(stderr);
    const int saved = ::dup(2), null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) ::dup2(null, 2);
    if (null >= 0) ::close(null);
    const auto restore = [saved] {
      if (saved >= 0) ::dup2(saved, 2), ::close(saved);
    };
    try {
      loaded.load(path);
    } catch (const std::exception& e) {
      restore();
      throw std::runtime_error(std::string(path) + ": cannot load: " + e.what());
    }
    restore();
  }
  if (loaded.is_empty()) throw std::runtime_error(std::string(path) + ": the file holds no image");
  if (loaded.depth() > 1) loaded.slice(0);
  out.swap(loaded);
}

// Writes the image to path whole or not at all: the file is written under a
// temporary name in the same folder and then renamed. An empty image is
// refused, since it would leave a file that no reader can load. A DICOM file
// of a three-channel image is written as RGB (the converter would store the
// channels as grey frames).
ZEL_API void DicomSaveFun(const CImg<double>& in, const char* path) {
  if (!path || !*path) throw std::invalid_argument("no file name given");
  if (in.is_empty()) throw std::invalid_argument("cannot save an empty image");
  const std::string target(path);
  const double top = format_ceiling(target);
  {
    // Temporaries of earlier saves to this name that were killed while writing.
    const std::filesystem::path where(target);
    zel::RemoveDeadPendingFiles(where.parent_path().string(), {where.filename().string()},
                                zel::PendingFile::Naming::KeepExtension);
  }
  // Written under "<stem>.tmp<pid><ext>" (the extension names the format),
  // then renamed; removed if anything fails.
  zel::PendingFile pending(target, zel::PendingFile::Naming::KeepExtension);
  const std::string& temp = pending.temp();
  // A format of whole numbers gets values it can hold: clamped to 0..top,
  // NaN as 0 (the image library would convert the others with undefined
  // results).
  CImg<double> mapped;
  if (top > 0.0) {
    bool fits = true;
    cimg_for(in, p, double) fits = fits && *p >= 0.0 && *p <= top;
    if (!fits) {
      mapped.assign(in);
      cimg_for(mapped, p, double) *p = *p > 0.0 ? (*p < top ? *p : top) : 0.0;
    }
  }
  try {
    if (in.spectrum() == 3 && zel::LowerExtension(target) == "dcm")
      zel::WriteDicomColour(in, temp);
    else
      (mapped.is_empty() ? in : mapped).save(temp.c_str());
  } catch (const std::exception& e) {
    throw std::runtime_error(target + ": cannot write: " + reason(e, temp, target));
  }
  pending.commit();
}
