// Colour images written as DICOM through the DICOM library (DCMTK). The
// image library's converter stores the channels of an image as frames of a
// grey image, so a colour picture would read back as three grey slices; here
// the three channels become the R, G and B samples of each pixel instead.
#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "dicom_writer.h"

namespace zel {
namespace {

// A value as the whole number the file stores: rounded half up, NaN as 0,
// clamped to the range of 32-bit signed samples.
double whole(double v) {
  if (std::isnan(v)) return 0.0;
  return std::floor(std::min(std::max(v, -2147483648.0), 2147483647.0) + 0.5);
}

// Interleaves the three channel planes of in (slice after slice) into
// samples R G B R G B ...: store(k, v) puts sample k, the whole number v.
template <typename Store>
void interleave(const CImg<double>& in, Store store) {
  const size_t plane = static_cast<size_t>(in.width()) * in.height();
  size_t k = 0;
  for (int z = 0; z < in.depth(); ++z) {
    const double *r = in.data(0, 0, z, 0), *g = in.data(0, 0, z, 1), *b = in.data(0, 0, z, 2);
    for (size_t i = 0; i < plane; ++i, k += 3) {
      store(k, whole(r[i]));
      store(k + 1, whole(g[i]));
      store(k + 2, whole(b[i]));
    }
  }
}

std::string new_uid(const char* root) {
  char uid[100];
  return dcmGenerateUniqueIdentifier(uid, root);
}

void put(DcmDataset& ds, const DcmTagKey& key, const std::string& value) {
  if (ds.putAndInsertString(key, value.c_str()).bad()) throw std::runtime_error("cannot build the DICOM header");
}

void put(DcmDataset& ds, const DcmTagKey& key, Uint16 value) {
  if (ds.putAndInsertUint16(key, value).bad()) throw std::runtime_error("cannot build the DICOM header");
}

}  // namespace

void WriteDicomColour(const CImg<double>& in, const std::string& path) {
  if (in.spectrum() != 3) throw std::invalid_argument("a colour DICOM file takes three channels");
  if (in.width() > 65535 || in.height() > 65535)
    throw std::invalid_argument("DICOM holds at most 65535 rows and 65535 columns");
  // The smallest sample that holds every value: 8 or 16 bits unsigned, 16 or
  // 32 bits signed.
  double low = 0.0, high = 0.0;
  cimg_for(in, p, double) {
    const double v = whole(*p);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  Uint16 bits = 32, is_signed = 1;
  if (low >= 0.0 && high <= 255.0) bits = 8, is_signed = 0;
  else if (low >= 0.0 && high <= 65535.0) bits = 16, is_signed = 0;
  else if (low >= -32768.0 && high <= 32767.0) bits = 16;
  const uint64_t samples = uint64_t{in.size()}, bytes = samples * (bits / 8);
  if (bytes > 0xfffffff0u) throw std::invalid_argument("the image is too large for one DICOM file (4 GB of pixel data)");

  DcmFileFormat file;
  DcmDataset& ds = *file.getDataset();
  put(ds, DCM_SOPClassUID, std::string(UID_SecondaryCaptureImageStorage));
  put(ds, DCM_SOPInstanceUID, new_uid(SITE_INSTANCE_UID_ROOT));
  put(ds, DCM_StudyInstanceUID, new_uid(SITE_STUDY_UID_ROOT));
  put(ds, DCM_SeriesInstanceUID, new_uid(SITE_SERIES_UID_ROOT));
  put(ds, DCM_Modality, std::string("OT"));
  put(ds, DCM_ConversionType, std::string("WSD"));
  put(ds, DCM_PatientName, std::string());
  put(ds, DCM_PatientID, std::string());
  put(ds, DCM_InstanceNumber, std::string("1"));
  put(ds, DCM_SamplesPerPixel, Uint16{3});
  put(ds, DCM_PhotometricInterpretation, std::string("RGB"));
  put(ds, DCM_PlanarConfiguration, Uint16{0});
  put(ds, DCM_Rows, static_cast<Uint16>(in.height()));
  put(ds, DCM_Columns, static_cast<Uint16>(in.width()));
  if (in.depth() > 1) put(ds, DCM_NumberOfFrames, std::to_string(in.depth()));
  put(ds, DCM_BitsAllocated, bits);
  put(ds, DCM_BitsStored, bits);
  put(ds, DCM_HighBit, static_cast<Uint16>(bits - 1));
  put(ds, DCM_PixelRepresentation, is_signed);

  auto* pixels = new DcmPixelData(DCM_PixelData);
  if (ds.insert(pixels).bad()) {
    delete pixels;
    throw std::runtime_error("cannot build the DICOM header");
  }
  OFCondition made = EC_Normal;
  if (bits == 8) {
    Uint8* data = nullptr;
    made = pixels->createUint8Array(static_cast<Uint32>(bytes), data);
    if (made.good()) interleave(in, [data](size_t k, double v) { data[k] = static_cast<Uint8>(v); });
  } else {
    Uint16* data = nullptr;
    made = pixels->createUint16Array(static_cast<Uint32>(bytes / 2), data);
    // Signed samples as their two's complement bits; 32-bit samples as the
    // library keeps a value of this VR, 16-bit words in this machine's byte
    // order, the low word first (little endian).
    if (made.good() && bits == 16)
      interleave(in, [data](size_t k, double v) { data[k] = static_cast<Uint16>(static_cast<int32_t>(v)); });
    else if (made.good())
      interleave(in, [data](size_t k, double v) {
        const uint32_t bits32 = static_cast<uint32_t>(static_cast<int32_t>(v));
        data[2 * k] = static_cast<Uint16>(bits32 & 0xffffu);
        data[2 * k + 1] = static_cast<Uint16>(bits32 >> 16);
      });
  }
  if (made.bad()) throw std::runtime_error(path + ": cannot hold the pixel data in memory");
  const OFCondition saved = file.saveFile(path.c_str(), EXS_LittleEndianExplicit);
  if (saved.bad()) throw std::runtime_error(path + ": cannot write the file (" + saved.text() + ")");
}

}  // namespace zel
