#include "engine/sources/chunk_pipeline.h"

#include <errno.h>
#include <pthread.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace chunk_pipeline {

namespace {

using Clock = std::chrono::steady_clock;

// A thread that cannot start, or a stage that fails, is a fault of the engine itself and not
// of the source: the process stops at once rather than report a result it did not compute.
[[noreturn]] void internal_fault(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  std::fflush(stderr);
  std::abort();
}

uint64_t chunks_in(uint64_t length, uint64_t chunk) {
  return length / chunk + (length % chunk != 0 ? 1 : 0);
}

}  // namespace

uint64_t largest_chunk(std::span<const Segment> segments, uint64_t chunk_bytes) {
  uint64_t largest = 0;
  for (const Segment& s : segments) largest = std::max(largest, std::min(s.length, chunk_bytes));
  return largest;
}

Pipeline::Pipeline(const source::ReadAt& source, Settings settings, std::vector<Stage> stages)
    : source_(source), settings_(std::move(settings)), stages_(std::move(stages)) {
  if (settings_.chunk_bytes == 0) internal_fault("a pipeline needs a chunk size");
  slots_.resize(std::max<size_t>(settings_.buffers, 2));
  for (const Segment& s : settings_.segments) total_chunks_ += chunks_in(s.length, settings_.chunk_bytes);
  buffer_bytes_ = static_cast<size_t>(largest_chunk(settings_.segments, settings_.chunk_bytes)) + settings_.carry_bytes;
  if (std::vector<std::vector<uint8_t>>* spare = settings_.spare_buffers) {
    for (Slot& slot : slots_) {
      if (spare->empty()) break;
      slot.chunk.buffer = std::move(spare->back());
      spare->pop_back();
    }
  }
  carry_.assign(settings_.first_carry.begin(), settings_.first_carry.end());
  settings_.first_carry = {};
  direct_ = settings_.direct_descriptor >= 0;
  // Room to move the new bytes onto an aligned address, the carried ones just before them.
  if (direct_) buffer_bytes_ += kDirectAlignment + std::max(settings_.carry_bytes, carry_.size());

  starts_.reserve(stages_.size() + 1);
  if (settings_.threaded_reader) starts_.push_back(ThreadStart{this, -1});
  for (size_t i = 0; i < stages_.size(); ++i) {
    if (!stages_[i].threaded) continue;
    ++threaded_stage_count_;
    starts_.push_back(ThreadStart{this, static_cast<long>(i)});
  }
  threads_.reserve(starts_.size());
  for (ThreadStart& start : starts_) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) internal_fault("failed to spawn thread");
    pthread_attr_setstacksize(&attributes, kThreadStackBytes);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attributes, &Pipeline::thread_entry, &start);
    pthread_attr_destroy(&attributes);
    if (rc != 0) internal_fault("failed to spawn thread");
    threads_.push_back(thread);
  }
}

Pipeline::~Pipeline() {
  stop_all();
  for (pthread_t thread : threads_) pthread_join(thread, nullptr);
  if (std::vector<std::vector<uint8_t>>* spare = settings_.spare_buffers)
    for (Slot& slot : slots_)
      if (!slot.chunk.buffer.empty()) spare->push_back(std::move(slot.chunk.buffer));
}

void* Pipeline::thread_entry(void* argument) {
  auto* start = static_cast<ThreadStart*>(argument);
  if (start->stage < 0) {
    start->pipeline->reader_loop();
  } else {
    start->pipeline->stage_loop(static_cast<size_t>(start->stage));
  }
  return nullptr;
}

void Pipeline::stop_all() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  changed_.notify_all();
}

bool Pipeline::slot_free(const Slot& slot) const { return !slot.in_use; }

// Reads chunk `sequence` into the slot, which the calling thread has claimed. Runs without the
// lock: nobody else touches a claimed slot until it is marked filled.
void Pipeline::read_into(Slot& slot, uint64_t sequence) {
  while (segment_ < settings_.segments.size() &&
         segment_done_ >= settings_.segments[segment_].length) {
    ++segment_;
    segment_done_ = 0;
  }
  const Segment& segment = settings_.segments[segment_];
  Chunk& chunk = slot.chunk;
  // Sized once, for the longest chunk of the pass and the carried bytes; a spare buffer that
  // is larger stays as it is.
  if (chunk.buffer.size() < buffer_bytes_) chunk.buffer.assign(buffer_bytes_, 0);
  chunk.sequence = sequence;
  chunk.segment = segment_;
  chunk.offset = segment.offset + segment_done_;
  chunk.length = static_cast<size_t>(std::min(settings_.chunk_bytes, segment.length - segment_done_));
  chunk.carried = carry_.size();
  chunk.front = 0;
  if (direct_) {
    // The first aligned address with room for the carried bytes before it.
    const auto base = reinterpret_cast<uintptr_t>(chunk.buffer.data());
    const uintptr_t fresh = (base + chunk.carried + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment;
    chunk.front = static_cast<size_t>(fresh - base) - chunk.carried;
  }
  uint8_t* const start = chunk.buffer.data() + chunk.front;
  if (!carry_.empty()) std::memcpy(start, carry_.data(), carry_.size());
  const std::span<uint8_t> into(start + chunk.carried, chunk.length);
  const auto started = Clock::now();
  const bool direct = direct_ && read_direct(chunk.offset, into);
  if (!direct) chunk.read_status = source_.read_exact_at(chunk.offset, into);
  else chunk.read_status = common::ok();
  chunk.read_seconds = std::chrono::duration<double>(Clock::now() - started).count();
  segment_done_ += chunk.length;
  if (!chunk.read_status.ok()) return;
  if (!direct && settings_.after_read) settings_.after_read(chunk.offset, chunk.length);
  const size_t data = chunk.carried + chunk.length;
  const size_t keep = std::min(settings_.carry_bytes, data);
  carry_.assign(start + (data - keep), start + data);
}

// Reads all of `into` at `offset` past the page cache; false (nothing trusted) when the
// alignment does not allow it or the read fails or comes short, and after a refusal of the
// kind itself the pass reads through the source from then on. A failure that is the source's
// own is then met again, and reported, by the read through the source.
bool Pipeline::read_direct(uint64_t offset, std::span<uint8_t> into) {
  if (offset % kDirectAlignment != 0 || into.size() % kDirectAlignment != 0 ||
      reinterpret_cast<uintptr_t>(into.data()) % kDirectAlignment != 0 ||
      offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()) - into.size())
    return false;
  size_t done = 0;
  while (done < into.size()) {
    const ssize_t n = ::pread(settings_.direct_descriptor, into.data() + done, into.size() - done,
                              static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EINVAL || errno == EOPNOTSUPP)) direct_ = false;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
    // A short read that leaves the rest unaligned: the source reads the chunk again whole.
    if (done < into.size() && done % kDirectAlignment != 0) return false;
  }
  return true;
}

bool Pipeline::fill(uint64_t sequence) {
  Slot& slot = slots_[sequence % slots_.size()];
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || slot_free(slot); });
    if (stopping_) return false;
    slot.in_use = true;
    slot.filled = false;
    slot.released = false;
    slot.stages_done = 0;
  }
  read_into(slot, sequence);
  std::lock_guard lock(mutex_);
  slot.filled = true;
  next_to_read_ = sequence + 1;
  changed_.notify_all();
  return slot.chunk.read_status.ok();
}

void Pipeline::reader_loop() {
  for (uint64_t sequence = 0; sequence < total_chunks_; ++sequence)
    if (!fill(sequence)) return;
}

void Pipeline::stage_loop(size_t stage) {
  for (uint64_t sequence = 0; sequence < total_chunks_; ++sequence) {
    Slot& slot = slots_[sequence % slots_.size()];
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] {
        return stopping_ || (slot.in_use && slot.filled && next_to_read_ > sequence &&
                             slot.chunk.sequence == sequence);
      });
      if (stopping_ || !slot.chunk.read_status.ok()) return;
    }
    try {
      stages_[stage].run(slot.chunk);
    } catch (...) {
      internal_fault(stages_[stage].fault);
    }
    std::lock_guard lock(mutex_);
    ++slot.stages_done;
    if (slot.released && slot.stages_done == stages_.size()) slot.in_use = false;
    changed_.notify_all();
  }
}

const Chunk* Pipeline::next() {
  const uint64_t sequence = next_to_hand_;
  if (sequence >= total_chunks_) return nullptr;
  Slot& slot = slots_[sequence % slots_.size()];
  if (settings_.threaded_reader) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
      return stopping_ || (slot.in_use && slot.filled && next_to_read_ > sequence);
    });
    if (stopping_) return nullptr;
  } else {
    fill(sequence);
    std::lock_guard lock(mutex_);
    if (stopping_) return nullptr;
  }
  next_to_hand_ = sequence + 1;
  if (!slot.chunk.read_status.ok()) next_to_hand_ = total_chunks_;
  return &slot.chunk;
}

void Pipeline::finish_stages(const Chunk& chunk) {
  Slot& slot = slots_[chunk.sequence % slots_.size()];
  size_t inline_done = 0;
  if (chunk.read_status.ok()) {
    for (const Stage& stage : stages_) {
      if (stage.threaded) continue;
      try {
        stage.run(chunk);
      } catch (...) {
        internal_fault(stage.fault);
      }
      ++inline_done;
    }
  }
  std::unique_lock lock(mutex_);
  slot.stages_done += inline_done;
  changed_.wait(lock, [&] { return stopping_ || slot.stages_done == stages_.size(); });
}

void Pipeline::release(const Chunk& chunk) {
  Slot& slot = slots_[chunk.sequence % slots_.size()];
  std::lock_guard lock(mutex_);
  slot.released = true;
  if (slot.stages_done == stages_.size()) slot.in_use = false;
  changed_.notify_all();
}

}  // namespace chunk_pipeline
