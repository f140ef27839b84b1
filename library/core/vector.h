// The library's vector paths, said once: how a kernel gets a build for a
// wider instruction set, and the vector types the kernels compute with.
//
// - ZEL_VECTOR_CLONES: a hot kernel written in plain C++ (or with the vector
//   types below) is built twice, for AVX2 and for the baseline processor,
//   and the loader picks the AVX2 build where the processor has it (GCC on
//   x86-64; elsewhere one ordinary build). Add `__attribute__((flatten))` to
//   pull the kernel's callees into each build.
// - ZEL_TARGET_AVX / ZEL_TARGET_AVX2: a kernel written with intrinsics, built
//   for that instruction set only and called only where cpu_has_avx() /
//   cpu_has_avx2() says so, the plain form otherwise.
// - The moment sums' AVX2 build is a file of its own, compiled with -mavx2
//   (CMakeLists.txt), since its template kernels are shared with the
//   baseline build.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define ZEL_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZEL_VECTOR_CLONES
#endif

#if defined(__x86_64__) || defined(__i386__)
#define ZEL_TARGET_AVX __attribute__((target("avx")))
#define ZEL_TARGET_AVX2 __attribute__((target("avx2")))
#endif

namespace zel {

#if defined(__x86_64__) || defined(__i386__)
// Whether this processor runs AVX / AVX2 code; safe to call before the
// runtime's own start-up (from a static initialiser).
inline bool cpu_has_avx() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") != 0;
}
inline bool cpu_has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}
#endif

// Two and four doubles (GCC and Clang vector extensions: one SSE2 register
// and two, or one AVX register in an AVX build), the masks their comparisons
// give, and forms that read at any double-aligned address.
typedef double Pair __attribute__((vector_size(16)));
typedef double UnalignedPair __attribute__((vector_size(16), aligned(8), may_alias));
typedef double Quad __attribute__((vector_size(32)));
typedef long long QuadMask __attribute__((vector_size(32)));
typedef double UnalignedQuad __attribute__((vector_size(32), aligned(8), may_alias));

}  // namespace zel
