#include "protocol.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "core/numeric.h"
#include "core/parallel.h"
#include "dll.h"
#include "menuitems.h"
#include "transpose.h"
#include "valuefile.h"

namespace zel {

namespace {
constexpr uint64_t kSignBit = 0x8000000000000000ull;
constexpr uint64_t kInfinityBits = 0x7ff0000000000000ull;  // above it, without the sign: NaN
}  // namespace

Args::Args(const char* signature, char** argv, QuarterTurn first_image) : first_image_(first_image) {
  const size_t n = std::strlen(signature);
  images_.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    const char* file = argv[k];
    switch (signature[k]) {
      case kImage:
        // An image read in the file's own order may be read straight into
        // the result file that it becomes.
        if (images_.empty() && first_image == QuarterTurn::Transposed)
          images_.push_back(GetImageInto(file, result_name(0), result_file_));
        else
          images_.push_back(GetImage(file, images_.empty() ? first_image : QuarterTurn::None));
        break;
      case kImageSizes:
        sized_.push_back(std::make_unique<ImageSizes>(file));
        images_.emplace_back(sized_.back()->image(), true);  // a view, not a copy
        break;
      case kNumber: numbers_.push_back({GetNumber(file), file}); break;
      case kCoord: coords_.push_back(GetCoOrd(file)); break;
      case kColour: colours_.push_back(GetRGBTrip(file)); break;
      case kArray: arrays_.push_back(GetArray(file)); break;
      case kPath: paths_.push_back(file); break;
      default: throw std::logic_error(std::string("bad input kind in command row: ") + signature);
    }
  }
}

double Args::number(int k) const {
  const Number& n = numbers_.at(k - 1);
  if (std::isnan(n.value)) throw ValueFileError(n.file, "number is not a number");
  return n.value;
}

int Args::integer(int k) const {
  const Number& n = numbers_.at(k - 1);
  if (std::isnan(n.value)) throw ValueFileError(n.file, "number is not a number where a whole number is needed");
  // Out-of-range numbers saturate, so that a huge request stays huge.
  return zel::saturate_to_int(n.value);
}

Results::Slot& Results::set(int slot, Kind kind) {
  Slot& s = slots_.at(slot);
  s.kind = kind;
  return s;
}

CImg<double>& Results::image(int slot) { return set(slot, Kind::Image).img; }

CImg<double>& Results::image_from(int slot, const Args& args, int k) {
  CImg<double>& img = image(slot);
  img = args.take_image(k);
  slots_.at(slot).transposed = k == 1 && args.first_transposed();
  if (k == 1 && slot == 0) slots_[0].file = args.take_result_file();
  return img;
}

CImg<double>& Results::image_like_input(int slot, const Args& args) {
  CImg<double>& img = image(slot);
  slots_.at(slot).transposed = args.first_transposed();
  return img;
}

void Args::plain_unless_ordered() const {
  if (!first_transposed()) return;
  CImg<double>& img = images_.front();
  // One pass over the bits, split over the cores, each part without early
  // exit so that it vectorises.
  std::atomic<bool> unordered(false);
  const double* s = img.data();
  parallel_ranges(img.size(), img.size(), [&](size_t i0, size_t i1) {
    uint64_t found = 0;
    for (size_t i = i0; i < i1; ++i) {
      uint64_t bits;
      std::memcpy(&bits, s + i, sizeof bits);
      found |= ((bits & ~kSignBit) > kInfinityBits) | (bits == kSignBit);
    }
    if (found) unordered.store(true, std::memory_order_relaxed);
  });
  if (!unordered.load()) return;
  // The rare image with a NaN or a negative zero pays for the plain layout
  // with one more full-size image while it is turned back.
  CImg<double> plain(img.height(), img.width(), img.depth(), img.spectrum());
  for (int c = 0; c < img.spectrum(); ++c)
    for (int z = 0; z < img.depth(); ++z)
      transpose(img.data(0, 0, z, c), static_cast<size_t>(img.width()), plain.data(0, 0, z, c),
                static_cast<size_t>(plain.width()), static_cast<size_t>(plain.width()),
                static_cast<size_t>(plain.height()), false);
  img.swap(plain);
  first_image_ = QuarterTurn::None;
}

CoOrdinate Args::position(int k) const {
  const CoOrdinate p = coord(k);
  return first_transposed() ? CoOrdinate(p.getY(), p.getX()) : p;
}

void Results::number(double v, int slot) { set(slot, Kind::Number).num = v; }

// Where the slot's digit stands in a result's name.
constexpr size_t kSlotDigit = sizeof("temp_out_kq_matfile") - 1;
static_assert(kFirstResultFile[kSlotDigit] == '0', "result names are numbered from slot 0");

std::string result_name(int slot) {
  std::string name = kFirstResultFile;
  name[kSlotDigit] = static_cast<char>('0' + slot);
  return name;
}

// Whether the slot's image is still the view of its result file's values
// that it was given: the operation wrote its result there, with the sizes
// the file was given. (An operation may have replaced its output image, by
// a swap for instance; that image is then written as any other.)
static bool in_its_file(const CImg<double>& img, const PendingFile& file) {
  return img.is_shared() && reinterpret_cast<const char*>(img.data()) == file.mapping() + 16 &&
         (img.depth() == 1 || img.spectrum() == 1);  // else the file's plane order is not the image's
}

void Results::publish() {
  std::vector<std::unique_ptr<PendingFile>> files;
  for (int s = 0; s < kSlots && slots_[s].kind != Kind::Empty; ++s) {
    Slot& slot = slots_[s];
    if (slot.kind == Kind::Image && slot.file && in_its_file(slot.img, *slot.file)) {
      // A view keeps its size; the header is written again for the sizes it has.
      const int32_t h[4] = {slot.img.width(), slot.img.height(), slot.img.spectrum(), slot.img.depth()};
      std::memcpy(slot.file->mapping(), h, sizeof h);
      files.push_back(std::move(slot.file));
      files.back()->finish();
      continue;
    }
    files.push_back(std::make_unique<PendingFile>(result_name(s)));
    PendingFile& f = *files.back();
    switch (slot.kind) {
      case Kind::Image: slot.transposed ? WriteTransposedImage(f, slot.img) : WriteImage(f, slot.img); break;
      case Kind::Number: WriteNumber(f, slot.num); break;
      case Kind::Coord: WriteCoOrd(f, slot.p); break;
      case Kind::Colour: WriteRGBTrip(f, slot.col); break;
      case Kind::Array: WriteArray(f, slot.arr); break;
      case Kind::Empty: break;
    }
    f.finish();
  }
  for (auto& f : files) f->commit();
  for (size_t s = 0; s < files.size(); ++s)
    std::printf("%s%s", s ? " " : "", result_name(static_cast<int>(s)).c_str());
  if (success_) std::printf("success\n");
}

const Command* find_command(const char* name) {
  // The rows by menu index, for every menu name that has one.
  static const std::vector<const Command*> by_index = [] {
    std::vector<const Command*> rows(kMenuSize, nullptr);
    for (const Command& c : command_table()) {
      const int i = menu_index(c.name);
      if (i >= kFirstCommand && !rows[i]) rows[i] = &c;
    }
    return rows;
  }();
  const int i = menu_index(name);
  return i < kFirstCommand ? nullptr : by_index[i];
}

namespace {

// Removes the temporary result files ("temp_out_kq_matfileN.kqmat.tmp<pid>_<n>")
// that runs killed while writing left in the working folder: those of
// processes that no longer exist.
void remove_leftovers() {
  std::vector<std::string> names;
  for (int s = 0; s < Results::kSlots; ++s) names.push_back(result_name(s));
  RemoveDeadPendingFiles(".", names, PendingFile::Naming::Numbered);
}

int fail(const char* command, const std::string& problem) {
  std::string line = problem;
  for (char& ch : line)
    if (ch == '\n' || ch == '\r') ch = ' ';
  std::fprintf(stderr, "zel_toolbox: %s: %s\n", command, line.c_str());
  return 1;
}

}  // namespace

int run_toolbox(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zel_toolbox <command> <input file>...\n");
    return 2;
  }
  const char* name = argv[1];
  // An unknown or value-port name, or a command whose operation is not
  // built, runs nothing.
  const Command* command = find_command(name);
  if (!command) return 0;
  if (argc != 2 + static_cast<int>(std::strlen(command->inputs))) {
    std::fputs("ERROR: incorrect number of inputs\n", stdout);
    return 0;
  }
  // A file-size limit makes a write or a reservation fail with EFBIG, as a
  // full disk does, instead of killing the run with SIGXFSZ.
  ::signal(SIGXFSZ, SIG_IGN);
  remove_leftovers();
  // An operation's refusal names the input files, as the readers' errors do.
  std::string inputs = " (inputs:";
  for (int i = 2; i < argc; ++i) inputs += std::string(" ") + argv[i];
  inputs += ")";
  try {
    Results results;
    {
      const Args args(command->inputs, argv + 2, command->first_image);
      command->call(args, results);
    }  // the inputs are released before the results are written
    results.publish();
  } catch (const ValueFileError& e) {
    return fail(name, e.what());
  } catch (const std::bad_alloc&) {
    return fail(name, "out of memory" + inputs);
  } catch (const std::exception& e) {
    return fail(name, e.what() + inputs);
  }
  // The names are the caller's only news of the results: a failure to print
  // them is a failure of the run.
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    return fail(name, std::string("cannot print the result names: ") + std::strerror(errno));
  return 0;
}

}  // namespace zel
