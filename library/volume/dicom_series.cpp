// DICOM files and series read through the DICOM library (DCMTK): headers,
// pixel data uncompressed, deflated or in the JPEG, JPEG-LS and RLE transfer
// syntaxes, implicit or explicit VR in either byte order, with or without the
// 128-byte preamble and "DICM" mark; 1, 8, 16 or 32 bits allocated, signed or
// unsigned.
//
// Choices, kept by both readers:
// - The modality rescale is applied: a voxel is stored value x slope +
//   intercept (1 and 0 where the file gives none), so that slices with their
//   own slopes form one volume in the modality's units.
// - Every frame of a file is a slice, in frame order; every sample per pixel
//   is a channel, as stored (YBR_FULL_422 data widened to one Y, Cb and Cr
//   sample per pixel). The decoders give JPEG colour as RGB.
#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dccodec.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcobject.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcrledrg.h>
#include <dcmtk/dcmdata/dcstack.h>
#include <dcmtk/dcmdata/dcvr.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpls/djdecode.h>
#include <dcmtk/oflog/oflog.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../dll.h"
#include "dicom_reader.h"

namespace zel {
namespace {

namespace fs = std::filesystem;

// The listing the series reader leaves in the working directory, never a
// slice of a series (nor is the block runner's kFirstResultFile).
constexpr const char* kListingFile = "tempfile.txt";

// Once per process: the DICOM library logs nothing (failures reach the
// caller as exceptions naming the file) and its decoders are registered.
// Two of its parser's options read what some writers get wrong, as other
// readers do: an element whose VR is not valid is read as implicit VR (a
// data set in implicit VR behind meta information that names an explicit VR
// transfer syntax), and an element of VR UN whose tag the dictionary knows
// takes the dictionary's VR (UIDs stored as UN still name their series).
void prepare_dicom_library() {
  static const bool done = [] {
    OFLog::configure(OFLogger::OFF_LOG_LEVEL);
    dcmAcceptUnexpectedImplicitEncoding.set(OFTrue);
    dcmEnableUnknownVRConversion.set(OFTrue);
    DJDecoderRegistration::registerCodecs();
    DJLSDecoderRegistration::registerCodecs();
    DcmRLEDecoderRegistration::registerCodecs();
    return true;
  }();
  (void)done;
}

// One parsed file: what the series reader needs from its header, and the
// parsed file itself, whose pixel data the library loads only when asked.
struct Inflated;

struct Header {
  std::string file, study, series;
  std::shared_ptr<Inflated> inflated;  // what the parser reads of a deflated file
  std::unique_ptr<DcmFileFormat> parsed;
  bool damaged = false;  // the parser stopped early (truncated or corrupt)
  std::string problem;   // why a deflated data set could not be read, if it could not
  bool numbered = false;
  long instance = 0;
  unsigned rows = 0, columns = 0, samples = 1, frames = 1;
  double slope = 1.0, intercept = 0.0;
};

// A cheap look at the first bytes, so that files which are plainly not DICOM
// (value files, pictures, text) never reach the parser: either the "DICM"
// mark after the preamble, or a file that starts with an element of group
// 0000, 0002 or 0008 (a stream without preamble), in either byte order.
// The first 132 bytes of file (fewer if it is shorter): where the "DICM"
// mark stands after the preamble.
struct Head {
  unsigned char byte[132] = {};
  std::streamsize got = 0;
  explicit Head(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(byte), sizeof byte);
    got = in.gcount();
  }
  bool marked() const { return got == 132 && std::memcmp(byte + 128, "DICM", 4) == 0; }
};

bool may_be_dicom(const std::string& file) {
  const Head h(file);
  if (h.marked()) return true;
  const unsigned char* head = h.byte;
  const std::streamsize got = h.got;
  if (got < 8) return false;
  const unsigned little = head[0] | head[1] << 8, big = head[0] << 8 | head[1];
  auto known = [](unsigned group) { return group == 0x0000 || group == 0x0002 || group == 0x0008; };
  return known(little) || known(big);
}

std::string text_of(DcmDataset& ds, const DcmTagKey& key) {
  OFString s;
  return ds.findAndGetOFString(key, s).good() ? std::string(s.c_str()) : std::string();
}

// Whether an element announces a value longer than the whole file. The
// parser leaves long values on disk and allocates their announced length
// when one is read: a small damaged file could ask for gigabytes.
bool announces_more_than(DcmFileFormat& parsed, uintmax_t file_bytes) {
  DcmStack stack;
  while (parsed.nextObject(stack, OFTrue).good()) {
    // Elements only: the length of a data set or sequence is computed for
    // an encoding of the parser's choosing, not read from the file.
    if (!stack.top()->isLeaf()) continue;
    const Uint32 length = stack.top()->getLengthField();  // as read: getLength() would load the value
    if (length != DCM_UndefinedLength && length > file_bytes) return true;
  }
  return false;
}

// The data set of a deflated file, inflated into a temporary file with no
// name, which the parser reads through /proc/self/fd/N while it is open. The
// parser reads a deflated stream whole, allocating whatever length each of
// its elements announces (a file of a few hundred bytes could ask for
// gigabytes); from a plain file it leaves long values on disk, and their
// lengths are checked against the file's size, as for any other file.
struct Inflated {
  int fd = -1;
  std::string path;
  ~Inflated() {
    if (fd >= 0) ::close(fd);
  }
};

// If file's meta information names a deflated transfer syntax, its data set
// inflated; else nothing. Throws naming the file when the stream does not
// inflate or cannot be stored.
std::shared_ptr<Inflated> inflate_data_set(const std::string& file) {
  DcmFileFormat meta_only;
  if (meta_only.loadFile(file.c_str(), EXS_Unknown, EGL_noChange, DCM_MaxReadLength, ERM_metaOnly).bad())
    return nullptr;
  DcmMetaInfo& meta = *meta_only.getMetaInfo();
  OFString uid;
  if (meta.findAndGetOFString(DCM_TransferSyntaxUID, uid).bad() ||
      DcmXfer(uid.c_str()).getStreamCompression() == ESC_none)
    return nullptr;
  // The data set starts after the preamble, the mark and the meta group,
  // whose length its first element gives.
  Uint32 group = 0;
  if (meta.findAndGetUint32(DCM_FileMetaInformationGroupLength, group).bad())
    throw std::invalid_argument(file + ": deflated data set without a meta information group length is not supported");
  std::ifstream in(file, std::ios::binary);
  in.seekg(132 + 12 + static_cast<std::streamoff>(group));
  auto out = std::make_shared<Inflated>();
  out->fd = ::memfd_create("zel-inflated", 0);
  if (out->fd < 0) throw std::runtime_error(file + ": cannot hold its inflated data set");
  out->path = "/proc/self/fd/" + std::to_string(out->fd);
  z_stream z{};
  if (!in || inflateInit2(&z, -MAX_WBITS) != Z_OK)  // raw deflate, no zlib header
    throw std::runtime_error(file + ": truncated or damaged");
  std::vector<unsigned char> packed(1 << 16), plain(1 << 18);
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    in.read(reinterpret_cast<char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    z.next_in = packed.data();
    z.avail_in = static_cast<uInt>(in.gcount());
    if (z.avail_in == 0) break;  // the stream ends early: the parser finds the data set cut short
    do {
      z.next_out = plain.data();
      z.avail_out = static_cast<uInt>(plain.size());
      status = inflate(&z, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) break;
      const size_t got = plain.size() - z.avail_out;
      if (got && ::write(out->fd, plain.data(), got) != static_cast<ssize_t>(got)) status = Z_MEM_ERROR;
    } while (status == Z_OK && z.avail_out == 0);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) break;
  }
  inflateEnd(&z);
  if (status == Z_MEM_ERROR) throw std::runtime_error(file + ": cannot hold its inflated data set");
  if (status == Z_DATA_ERROR || status == Z_STREAM_ERROR || status == Z_NEED_DICT)
    throw std::runtime_error(file + ": truncated or damaged");
  return out;
}

// Parses file up to its pixel data, whose value stays on disk until it is
// read. False when the file is not a DICOM image: the parser finds no
// element, or no rows and columns; also false, with `damaged` set, when an
// element announces more bytes than the file holds.
bool read_header(const std::string& file, Header& h) {
  if (!may_be_dicom(file)) return false;
  try {
    h.inflated = inflate_data_set(file);
  } catch (const std::exception& e) {
    h.damaged = true, h.problem = e.what();
    return false;
  }
  const std::string& source = h.inflated ? h.inflated->path : file;
  auto parsed = std::make_unique<DcmFileFormat>();
  const OFCondition status =
      h.inflated ? parsed->loadFile(source.c_str(), EXS_LittleEndianExplicit, EGL_noChange, DCM_MaxReadLength, ERM_dataset)
                 : parsed->loadFile(source.c_str(), EXS_Unknown, EGL_noChange, DCM_MaxReadLength, ERM_autoDetect);
  DcmDataset& ds = *parsed->getDataset();
  std::error_code ec;
  const uintmax_t file_bytes = fs::file_size(source, ec);
  if (ec || announces_more_than(*parsed, file_bytes)) {
    h.damaged = true;
    return false;
  }
  Uint16 rows = 0, columns = 0, samples = 1;
  if (ds.findAndGetUint16(DCM_Rows, rows).bad() || ds.findAndGetUint16(DCM_Columns, columns).bad() || rows == 0 ||
      columns == 0)
    return false;
  if (ds.tagExists(DCM_SamplesPerPixel) && (ds.findAndGetUint16(DCM_SamplesPerPixel, samples).bad() ||
                                            samples < 1 || samples > 4))
    return false;
  h.file = file;
  h.damaged = status.bad();
  h.rows = rows;
  h.columns = columns;
  h.samples = samples;
  // Number of Frames is absent from single-frame files; a value that is no
  // number or below 1 counts as one frame.
  Sint32 frames = 1;
  if (ds.findAndGetSint32(DCM_NumberOfFrames, frames).good() && frames > 1) h.frames = static_cast<unsigned>(frames);
  h.study = text_of(ds, DCM_StudyInstanceUID);
  h.series = text_of(ds, DCM_SeriesInstanceUID);
  Sint32 number = 0;
  h.numbered = ds.findAndGetSint32(DCM_InstanceNumber, number).good();
  h.instance = number;
  Float64 v;
  if (ds.findAndGetFloat64(DCM_RescaleSlope, v).good() && std::isfinite(v)) h.slope = v;
  if (ds.findAndGetFloat64(DCM_RescaleIntercept, v).good() && std::isfinite(v)) h.intercept = v;
  h.parsed = std::move(parsed);
  return true;
}

// The header of the file the caller named; refuses what is not a DICOM image.
Header given_header(const std::string& file) {
  prepare_dicom_library();
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  if (!fs::exists(st)) throw std::invalid_argument(file + ": no such file");
  if (fs::is_directory(st)) throw std::invalid_argument(file + ": is a folder, not a DICOM file");
  if (!fs::is_regular_file(st)) throw std::invalid_argument(file + ": not a regular file");
  Header h;
  if (!read_header(file, h))
    throw std::invalid_argument(!h.problem.empty() ? h.problem
                                                   : file + (h.damaged ? ": truncated or damaged" : ": not a DICOM image file"));
  return h;
}

// How stored values are laid out in the pixel data.
struct Layout {
  unsigned allocated, stored, high;
  bool is_signed, planar;
  bool ybr422;    // two pixels share one Cb and one Cr: Y1 Y2 Cb Cr
  bool high_word_first;  // 32-bit values as read from a big endian stream
};

// Stored values of one frame into the planes of a slice: the channel c plane
// starts at dst + c * channel_stride. Only the bits stored count (ending at
// the high bit), sign-extended for signed pixels.
template <typename Word>
void convert_frame(const Word* src, const Header& h, const Layout& l, double* dst, size_t channel_stride) {
  const size_t plane = static_cast<size_t>(h.rows) * h.columns;
  const unsigned shift = l.high + 1 - l.stored;
  const uint32_t mask = l.stored >= 32 ? 0xffffffffu : (1u << l.stored) - 1;
  const int64_t sign = l.is_signed ? int64_t{1} << (l.stored - 1) : 0;
  const double slope = h.slope, intercept = h.intercept;
  const auto value = [&](Word w) {
    const int64_t bits = (static_cast<uint32_t>(w) >> shift) & mask;
    const int64_t v = sign ? (bits ^ sign) - sign : bits;  // sign extension
    return static_cast<double>(v) * slope + intercept;
  };
  for (unsigned c = 0; c < h.samples; ++c) {
    double* d = dst + c * channel_stride;
    if (l.ybr422) {  // pixel pair i / 2 is stored as 4 samples
      for (size_t i = 0; i < plane; ++i) d[i] = value(src[(i >> 1) * 4 + (c == 0 ? (i & 1) : c + 1)]);
      continue;
    }
    const Word* s = src + (l.planar ? c * plane : c);
    const size_t step = l.planar ? 1 : h.samples;
    for (size_t i = 0; i < plane; ++i, s += step) d[i] = value(*s);
  }
}

// h's pixel data, ready to convert: its layout and its pixel data element,
// checked to hold every frame (compressed data is decoded here). Called
// before an image is sized from the header, so that a header announcing more
// than its file holds allocates nothing.
struct Pixels {
  Layout layout;
  DcmElement* element;
  size_t frame_samples;  // stored samples of one frame
};

// The transfer syntax's name and UID, for messages.
std::string xfer_text(E_TransferSyntax xfer) {
  const DcmXfer x(xfer);
  return std::string(x.getXferName()) + " (" + x.getXferID() + ")";
}

// The layout of h's pixel data from its header, the data read in transfer
// syntax xfer (uncompressed) or decoded from it; refuses what the readers do
// not convert.
Layout layout_of(const Header& h, E_TransferSyntax xfer) {
  const bool native = DcmXfer(xfer).isNotEncapsulated();
  DcmDataset& ds = *h.parsed->getDataset();
  Uint16 allocated = 0, stored = 0, high = 0, representation = 0, planar = 0;
  if (ds.findAndGetUint16(DCM_BitsAllocated, allocated).bad() ||
      (allocated != 1 && allocated != 8 && allocated != 16 && allocated != 32))
    throw std::invalid_argument(h.file + ": pixel format not supported (" + std::to_string(allocated) +
                                " bits allocated)");
  if (ds.findAndGetUint16(DCM_BitsStored, stored).bad() || stored == 0 || stored > allocated) stored = allocated;
  if (ds.findAndGetUint16(DCM_HighBit, high).bad() || high < stored - 1 || high >= allocated) high = stored - 1;
  ds.findAndGetUint16(DCM_PixelRepresentation, representation);
  ds.findAndGetUint16(DCM_PlanarConfiguration, planar);
  // Subsampled colour as stored (the decoders give one sample per channel
  // and pixel).
  const std::string photometric = text_of(ds, DCM_PhotometricInterpretation);
  const bool ybr422 =
      native && h.samples == 3 && (photometric == "YBR_FULL_422" || photometric == "YBR_PARTIAL_422");
  if (ybr422 && (h.columns % 2 != 0 || planar == 1 || allocated == 1))
    throw std::invalid_argument(h.file + ": " + photometric + " pixel data " +
                                (h.columns % 2 != 0 ? "with an odd number of columns" : "in this layout") +
                                " is not supported");
  Layout l{allocated, stored, high, representation == 1 && allocated > 1, h.samples > 1 && planar == 1 && !ybr422,
           ybr422, false};
  // The library hands values of more than 8 bits as 16-bit words in this
  // machine's byte order: a 32-bit value read from a big endian stream comes
  // as its high word, then its low word (decoded data are whole values in
  // this machine's byte order).
  l.high_word_first = allocated == 32 && native && DcmXfer(xfer).isBigEndian();
  return l;
}

// The element holding h's pixel data.
DcmElement* pixel_element(const Header& h) {
  DcmElement* pixels = nullptr;
  if (h.parsed->getDataset()->findAndGetElement(DCM_PixelData, pixels).bad() || !pixels)
    throw std::runtime_error(h.file + ": holds no pixel data");
  return pixels;
}

// Bytes that `frames` frames of `samples` stored samples each take.
uint64_t data_bytes(const Layout& l, uint64_t samples, uint64_t frames) {
  return l.allocated == 1 ? (samples * frames + 7) / 8 : samples * frames * (l.allocated / 8);
}

// Checks, before its pixel data is decoded or loaded, that h's file can hold
// the frames its header announces: uncompressed data as long as they need,
// compressed data in at least one fragment per frame. Throws naming the file.
void check_frames_fit(const Header& h) {
  if (h.damaged) throw std::runtime_error(h.file + ": truncated or damaged");
  DcmDataset& ds = *h.parsed->getDataset();
  const E_TransferSyntax xfer = ds.getOriginalXfer();
  const Layout l = layout_of(h, xfer);
  DcmElement* pixels = pixel_element(h);
  const uint64_t samples = uint64_t{h.rows} * h.columns * (l.ybr422 ? 2 : h.samples);
  if (DcmXfer(xfer).isEncapsulated()) {
    DcmPixelSequence* fragments = nullptr;
    E_TransferSyntax read_as = EXS_Unknown;
    const DcmRepresentationParameter* parameter = nullptr;
    if (pixels->ident() == EVR_PixelData) {
      auto& data = static_cast<DcmPixelData&>(*pixels);
      data.getOriginalRepresentationKey(read_as, parameter);
      if (data.getEncapsulatedRepresentation(read_as, parameter, fragments).bad()) fragments = nullptr;
    }
    // The first item is the offset table; a fragment holds one frame at most.
    if (!fragments || fragments->card() < 1 + uint64_t{h.frames})
      throw std::runtime_error(h.file + ": holds fewer compressed frames than its header announces");
  } else if (pixels->getLengthField() < data_bytes(l, samples, h.frames)) {
    throw std::runtime_error(h.file + ": holds less pixel data than its header announces");
  }
}

// Decodes compressed pixel data and checks that the data hold every frame.
// Called once per parsed file (the decoders replace what they decode).
Pixels check_pixels(Header& h) {
  check_frames_fit(h);
  DcmDataset& ds = *h.parsed->getDataset();
  const E_TransferSyntax xfer = ds.getOriginalXfer();
  if (DcmXfer(xfer).isEncapsulated()) {
    if (!DcmCodecList::canChangeCoding(xfer, EXS_LittleEndianExplicit))
      throw std::runtime_error(h.file + ": pixel data compressed as " + xfer_text(xfer) +
                               ": this transfer syntax is not supported");
    if (ds.chooseRepresentation(EXS_LittleEndianExplicit, nullptr).bad())
      throw std::runtime_error(h.file + ": cannot decode its " + DcmXfer(xfer).getXferName() + " pixel data");
  }
  // Read after decoding, which may change the photometric interpretation
  // and planar configuration; decoded data are in this machine's byte order.
  const Layout layout = layout_of(h, xfer);
  DcmElement* pixels = pixel_element(h);
  const size_t samples = static_cast<size_t>(h.rows) * h.columns * (layout.ybr422 ? 2 : h.samples);
  if (pixels->getLength() < data_bytes(layout, samples, h.frames))
    throw std::runtime_error(h.file + ": holds less pixel data than its header announces");
  return {layout, pixels, samples};
}

// Converts every frame of h's file, its pixel data p, into slices z0,
// z0 + 1, ... of out, whose width, height and channels match the header.
void read_frames(const Header& h, const Pixels& p, CImg<double>& out, unsigned z0) {
  const Layout& layout = p.layout;
  const size_t n = p.frame_samples;
  DcmElement* pixels = p.element;
  const size_t stride = static_cast<size_t>(out.width()) * out.height() * out.depth();
  auto each_frame = [&](auto convert) {
    for (unsigned f = 0; f < h.frames; ++f) convert(f, out.data(0, 0, z0 + f, 0));
  };
  // The library hands 8-bit and 1-bit data as bytes and wider data as 16-bit
  // words in this machine's byte order, loading the value from the file on
  // this call.
  if (layout.allocated <= 8) {
    Uint8* bytes = nullptr;
    if (pixels->getUint8Array(bytes).bad() || !bytes) throw std::runtime_error(h.file + ": cannot read its pixel data");
    std::vector<uint8_t> bits(layout.allocated == 1 ? n : 0);
    each_frame([&](unsigned f, double* dst) {
      if (layout.allocated == 8) return convert_frame(bytes + f * n, h, layout, dst, stride);
      // Packed from the lowest bit of each byte; a frame need not start on a byte.
      for (size_t i = 0, at = f * n; i < n; ++i, ++at) bits[i] = (bytes[at >> 3] >> (at & 7)) & 1;
      convert_frame(bits.data(), h, layout, dst, stride);
    });
  } else {
    Uint16* words = nullptr;
    if (pixels->getUint16Array(words).bad() || !words)
      throw std::runtime_error(h.file + ": cannot read its pixel data");
    std::vector<uint32_t> wide(layout.allocated == 32 ? n : 0);
    const unsigned hi = layout.high_word_first ? 0 : 1;
    each_frame([&](unsigned f, double* dst) {
      if (layout.allocated == 16) return convert_frame(words + f * n, h, layout, dst, stride);
      const Uint16* w = words + f * n * 2;
      for (size_t i = 0; i < n; ++i, w += 2) wide[i] = uint32_t{w[hi]} << 16 | w[1 - hi];
      convert_frame(wide.data(), h, layout, dst, stride);
    });
  }
  pixels->compact();  // the value is not needed again: free it now
}

// Writes the names of the folder's entries, one a line, to the listing file
// in the working directory.
void write_listing(const std::vector<std::string>& names) {
  std::ofstream listing(kListingFile, std::ios::trunc);
  for (const std::string& name : names) listing << name << '\n';
  listing.flush();
  if (!listing) throw std::runtime_error(std::string(kListingFile) + ": cannot write the folder listing");
}

// The names of the entries of folder, sorted; throws when it cannot be read.
std::vector<std::string> list_folder(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  const std::string shown = folder.empty() ? "." : folder.string();
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) names.push_back(it->path().filename().string());
  if (ec) throw std::runtime_error(shown + ": cannot list the folder: " + ec.message());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

bool IsDicomPath(const std::string& path) {
  const std::string ext = LowerExtension(path);
  return ext == "dcm" || ext == "dicom" || Head(path).marked();
}

void ReadDicomImage(const std::string& path, CImg<double>& out) {
  Header h = given_header(path);
  const Pixels p = check_pixels(h);
  CImg<double> image(h.columns, h.rows, h.frames, h.samples);
  read_frames(h, p, image, 0);
  out.swap(image);
}

}  // namespace zel

// Reads the series of the DICOM file at path from the folder that holds it.
ZEL_API void DicomOpenFun(CImg<double>& out, const char* path) {
  using namespace zel;
  if (!path || !*path) throw std::invalid_argument("no file name given");
  const std::string given(path);
  Header first = given_header(given);
  check_pixels(first);
  first.parsed.reset();  // its frames are read again with the others
  const fs::path folder = fs::path(given).parent_path();
  const std::vector<std::string> names = list_folder(folder);
  write_listing(names);

  std::vector<Header> files;
  size_t other_size = 0;
  uint64_t depth = 0;
  for (const std::string& name : names) {
    if (name == kListingFile || name == kFirstResultFile) continue;
    const std::string file = folder.empty() ? name : (folder / name).string();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) continue;
    Header h;
    // What is not DICOM is passed over, whatever its name (so is a file too
    // damaged to tell its series, as garbage that starts like DICOM is).
    if (!read_header(file, h) || h.study != first.study || h.series != first.series) continue;
    if (h.rows != first.rows || h.columns != first.columns || h.samples != first.samples) {
      ++other_size;
      continue;
    }
    // Before the volume is sized from the frame counts.
    check_frames_fit(h);
    depth += h.frames;
    files.push_back(std::move(h));
  }
  if (files.empty()) throw std::runtime_error(given + ": no file of its series could be read");
  if (depth > 0x7fffffff) throw std::runtime_error(given + ": its series holds too many frames");
  // Instance order; files without an instance number after the numbered ones;
  // equal numbers (or none) in the order of their file names, every file kept.
  std::stable_sort(files.begin(), files.end(), [](const Header& a, const Header& b) {
    if (a.numbered != b.numbered) return a.numbered;
    return a.numbered && a.instance < b.instance;
  });

  // A file of several frames gives them as consecutive slices.
  CImg<double> volume(first.columns, first.rows, static_cast<unsigned>(depth), first.samples);
  unsigned z = 0;
  for (Header& h : files) {
    read_frames(h, check_pixels(h), volume, z);
    z += h.frames;
    h.parsed.reset();
  }
  // One notice line, once the series has been read (an error stays the only line).
  if (other_size > 0)
    std::fprintf(stderr, "%s: passed over %zu file%s of its series whose rows, columns or samples differ\n",
                 given.c_str(), other_size, other_size == 1 ? "" : "s");
  out.swap(volume);
}
