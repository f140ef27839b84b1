// The 3x3 window operations on a 4096 x 4096 grey image, written to a second
// image and over their input (the runner's way for rows that may do so): the
// square and cross dilations and erosions, the median, Sobel, and the
// zero-padded isolated-pixel removal, on the threads that OMP_NUM_THREADS
// gives (all cores when unset).
#include <benchmark/benchmark.h>

#include <random>

#include "dll.h"

namespace {

constexpr int kSide = 4096;

// Random grey levels 0..255 with a sprinkle of white, so that every
// operation has work to do.
const CImg<double>& grey_image() {
  static const CImg<double> img = [] {
    CImg<double> im(kSide, kSide, 1, 1);
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> level(0, 255);
    for (double& v : im) v = level(rng);
    return im;
  }();
  return img;
}

// Arg 0: into a second image; Arg 1: over the input (a fresh copy per
// iteration, the copy untimed).
template <class Op>
void run(benchmark::State& state, Op op) {
  const CImg<double>& in = grey_image();
  CImg<double> out, work;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      op(in, out);
      benchmark::DoNotOptimize(out.data());
    } else {
      state.PauseTiming();
      work.assign(in);
      state.ResumeTiming();
      op(work, work);
      benchmark::DoNotOptimize(work.data());
    }
  }
}

void BM_Dilation3x3_Square(benchmark::State& s) { run(s, [](const CImg<double>& a, CImg<double>& b) { DilationFun(a, b, 8); }); }
void BM_Erosion3x3_Cross(benchmark::State& s) { run(s, [](const CImg<double>& a, CImg<double>& b) { ErosionFun(a, b, 4); }); }
void BM_Dilation3x3_Cross(benchmark::State& s) { run(s, [](const CImg<double>& a, CImg<double>& b) { DilationFun(a, b, 4); }); }
void BM_Median3x3(benchmark::State& s) { run(s, [](const CImg<double>& a, CImg<double>& b) { MedianFun(a, b); }); }
void BM_Sobel3x3(benchmark::State& s) { run(s, [](const CImg<double>& a, CImg<double>& b) { SobelFun(a, b); }); }
void BM_RemIso3x3(benchmark::State& s) { run(s, [](const CImg<double>& a, CImg<double>& b) { RemIsoFun(a, b); }); }
void BM_Open3x3_Cross(benchmark::State& s) { run(s, [](const CImg<double>& a, CImg<double>& b) { OpenFun(a, b, 4); }); }
BENCHMARK(BM_Dilation3x3_Square)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Erosion3x3_Cross)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Dilation3x3_Cross)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Median3x3)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sobel3x3)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RemIso3x3)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Open3x3_Cross)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
