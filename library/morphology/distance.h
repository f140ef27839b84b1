// City-block distances of a plane, shared by the distance transforms
// (distance.cpp) and the medial axis (medial_axis.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel {

// City-block distances of the object pixels of a w x h plane to the nearest
// background pixel: the result is in a (w + 2) x (h + 2) buffer, the plane at
// offset (1, 1), the frame holding 0 when outside pixels count as background
// and a far value otherwise. Returns false when no background reaches the
// object (the buffer is then not finished).
bool city_block_distance(const double* plane, size_t w, size_t h, bool outside_is_background,
                         std::vector<int32_t>& buf);
bool city_block_distance(const double* plane, size_t w, size_t h, bool outside_is_background,
                         std::vector<int64_t>& buf);
// The largest value a distance buffer of a w x h plane must hold, for
// with_index_type<true> (core/helpers.h): twice a bound on every chamfer
// distance (16 exceeds every step weight), so that the far value, half the
// type's largest, stays above every distance plus a step.
inline uint64_t distance_bound(size_t w, size_t h) { return 32 * static_cast<uint64_t>(w + h + 4); }

}  // namespace zel
