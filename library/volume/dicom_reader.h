// DICOM input through the DICOM library, shared by the single-file reader
// (dicom.cpp) and the series reader (dicom_series.cpp).
#pragma once

#include <cctype>
#include <string>
#include <utility>

#include "../image.h"

namespace zel {

// path as its stem and its extension with the dot ("dir/out" and ".png"; the
// path and "" for none), split where the image library splits a name to pick
// its format: at the last dot after the last slash.
inline std::pair<std::string, std::string> SplitExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {path, std::string()};
  return {path.substr(0, dot), path.substr(dot)};
}

// path's extension in lower case, without its dot ("" for none).
inline std::string LowerExtension(const std::string& path) {
  std::string ext = SplitExtension(path).second;
  if (!ext.empty()) ext.erase(0, 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Whether the image library would take this file for DICOM: by its extension
// ("dcm", "dicom", any case) or by the "DICM" mark at byte 128.
bool IsDicomPath(const std::string& path);

// Reads every frame of one DICOM file into out (columns x rows x frames x
// samples per pixel), modality rescale applied. Throws std::invalid_argument
// or std::runtime_error naming the file when it is missing, not DICOM,
// damaged, or encoded in a way the reader does not convert (the message names
// it).
void ReadDicomImage(const std::string& path, CImg<double>& out);

}  // namespace zel
