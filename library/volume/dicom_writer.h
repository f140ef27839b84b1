// DICOM output of colour images through the DICOM library (dicom_writer.cpp);
// grey images are written by the image library's converter (dicom.cpp).
#pragma once

#include <string>

#include "../image.h"

namespace zel {

// Writes a three-channel image as one RGB DICOM file at path, a frame per
// slice, its values rounded to whole numbers. Throws std::invalid_argument
// for an image that DICOM cannot hold and std::runtime_error naming path when
// the file cannot be written.
void WriteDicomColour(const CImg<double>& in, const std::string& path);

}  // namespace zel
