// The building blocks of a flooding over a plane: the hierarchical queue
// (one FIFO of pixel indices per grey level 0..255, the lowest non-empty
// level served first) and the row of a pixel index.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zel {

// Each FIFO is a list of chunks of kChunk indices, taken from a shared pool
// as it grows and given back as it is read out, so the queue holds little
// more than the pixels waiting in it and never returns memory to the system
// mid-flood; reading a chunk in order lets the caller look a few pixels
// ahead (ahead()) to fetch their memory early, which a flood over a large
// plane spends most of its time waiting for.
//
// Within a level the pixels come in waves: wave 0 is what waited when the
// level began to be served, wave k + 1 what was queued at that level while
// wave k was served (its distance, in steps across the level, from where
// the flood entered it).
template <class Index>
class LevelQueue {
 public:
  static constexpr size_t kChunk = 1024;
  static constexpr size_t kAhead = 16;

  // level must not lie below the level being served.
  void push(Index p, uint32_t level) {
    Fifo& f = fifo_[level];
    if (!f.tail || f.tail_pos == kChunk) {
      Chunk* c = take();
      if (f.tail) f.tail->next = c;
      else f.head = c, f.head_pos = 0;
      f.tail = c, f.tail_pos = 0;
    }
    f.tail->item[f.tail_pos++] = p;
    ++f.size;
    level_ = std::min(level_, level);
  }

  bool pop(Index& p) {
    for (; level_ < 256; ++level_) {
      Fifo& f = fifo_[level_];
      if (f.size == 0) {
        if (f.head) give(f.head), f.head = f.tail = nullptr;
        continue;
      }
      if (level_ != served_) served_ = level_, wave_ = 0, left_ = f.size;
      else if (left_ == 0) ++wave_, left_ = f.size;
      if (f.head_pos == kChunk) {  // the next chunk holds the rest
        Chunk* c = f.head;
        f.head = c->next, f.head_pos = 0;
        give(c);
      }
      p = f.head->item[f.head_pos++];
      --f.size, --left_;
      return true;
    }
    return false;
  }

  // The pixel kAhead places behind the one last popped at the current
  // level, if it is in the same chunk; else nothing.
  const Index* ahead() const {
    const Fifo& f = fifo_[level_];
    if (!f.head) return nullptr;
    const size_t i = f.head_pos + kAhead;
    return i < (f.head == f.tail ? f.tail_pos : kChunk) ? &f.head->item[i] : nullptr;
  }
  uint32_t level() const { return level_; }
  size_t wave() const { return wave_; }

 private:
  struct Chunk {
    Index item[kChunk];
    Chunk* next;
  };
  struct Fifo {
    Chunk *head = nullptr, *tail = nullptr;
    size_t head_pos = 0, tail_pos = 0, size = 0;
  };
  Chunk* take() {
    if (free_.empty()) {
      pool_.push_back(std::make_unique<Chunk>());
      return pool_.back().get();
    }
    Chunk* c = free_.back();
    free_.pop_back();
    return c;
  }
  void give(Chunk* c) { free_.push_back(c); }

  Fifo fifo_[256];
  uint32_t level_ = 0, served_ = 256;
  size_t wave_ = 0, left_ = 0;  // pops left in this wave
  std::vector<std::unique_ptr<Chunk>> pool_;
  std::vector<Chunk*> free_;
};

// p / w for any p and w below 2^32 by one multiplication with the rounded
// up inverse ceil(2^64 / w), exact there because its error stays below
// 2^-32 < 1 / w. A flood looks up the row of every pixel it takes out, and
// a 64-bit division there costs it about a fifth of its time.
class RowOf {
 public:
  explicit RowOf(size_t w) : w_(w), inverse_(w > 1 ? UINT64_MAX / w + 1 : 0) {}
  size_t operator()(size_t p) const {
    if (w_ == 1) return p;  // 2^64 / 1 does not fit the multiplier
    return static_cast<size_t>((static_cast<unsigned __int128>(inverse_) * p) >> 64);
  }

 private:
  size_t w_;
  uint64_t inverse_;
};

}  // namespace zel
