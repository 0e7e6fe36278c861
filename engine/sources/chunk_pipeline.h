// A pass over byte ranges of a source as a pipeline of long-lived threads: one reader keeps a
// small ring of chunk buffers full ahead of the work, and each stage (a whole-source hash, a
// per-block digest, a byte count ...) runs over every chunk in order on a thread of its own,
// while the caller does its own work on the same chunk and then waits for the stages. Buffers,
// chunks and stage order are fixed, so the results never depend on how the threads were
// scheduled; only the waiting changes.
//
// Hand-over is by one mutex and condition variable per pipeline: a chunk is read once into a
// free buffer, every stage and the caller only read it, and the buffer is filled again only
// after every stage has finished with it and the caller has released it. Nothing spins.
//
// A stage or the reader may also run inline on the caller's thread (`threaded` false): then it
// runs inside next() (the reader) or finish_stages() (a stage), so the same pass can be done on
// one thread or on several with identical results.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "common/result.h"
#include "engine/sources/read_at.h"

namespace chunk_pipeline {

// One contiguous stretch of the source to read, in order.
struct Segment {
  uint64_t offset = 0;
  uint64_t length = 0;
};

// One chunk in its buffer: the carried bytes of the previous chunk first (only in a pass over
// one contiguous segment), then the new bytes.
struct Chunk {
  uint64_t sequence = 0;   // 0-based position in the pass
  size_t segment = 0;      // index of its segment in Settings::segments
  uint64_t offset = 0;     // source offset of the first new byte
  size_t carried = 0;      // bytes in front of the new ones
  size_t length = 0;       // new bytes
  double read_seconds = 0; // the read of the new bytes
  common::Status read_status = common::ok();  // a failed read ends the pass at this chunk
  std::vector<uint8_t> buffer;
  size_t front = 0;        // bytes of `buffer` in front of the carried ones (see Settings::direct_descriptor)

  std::span<const uint8_t> fresh() const { return {buffer.data() + front + carried, length}; }
  std::span<const uint8_t> data() const { return {buffer.data() + front, carried + length}; }
  uint64_t base_offset() const { return offset - carried; }
};

struct Stage {
  // Runs over every chunk that was read, in order; never over a chunk whose read failed. It
  // must not throw: anything escaping it stops the process with `fault`, since a digest that
  // was not computed can never be reported.
  std::function<void(const Chunk&)> run;
  const char* fault = "a pipeline stage failed";
  bool threaded = true;
};

struct Settings {
  std::vector<Segment> segments;
  uint64_t chunk_bytes = 0;     // new bytes per chunk (the last of a segment may be shorter)
  size_t carry_bytes = 0;       // kept from one chunk in front of the next (one segment only)
  std::span<const uint8_t> first_carry;  // the carried bytes of the first chunk
  size_t buffers = 3;           // at least 2
  bool threaded_reader = true;
  // Called on the reader's thread after each successful read (page-cache advice).
  std::function<void(uint64_t offset, uint64_t length)> after_read;
  // A descriptor of the same source opened with O_DIRECT (borrowed), or -1. A chunk whose
  // offset and length are multiples of kDirectAlignment is read through it, past the page
  // cache, into a buffer laid out so that its new bytes start on such a multiple; any other
  // chunk, and one the direct read refuses or cuts short, is read through the source, and
  // after a refusal the rest of the pass is too. after_read is called only after reads through
  // the source.
  int direct_descriptor = -1;
  // Buffers to fill in place of new ones, given back when the pipeline ends: a caller that runs
  // pipelines one after another keeps its memory instead of faulting in fresh pages for each.
  std::vector<std::vector<uint8_t>>* spare_buffers = nullptr;
};

// What a read past the page cache must be aligned to: the largest logical block size of the
// disks the engine reads, which covers the smaller one too.
inline constexpr size_t kDirectAlignment = 4096;

// The default stack of a pass thread; nothing larger is asked for.
inline constexpr size_t kThreadStackBytes = 2'097'152;

class Pipeline {
 public:
  // Starts the reader and the threaded stages. Stops the process with "failed to spawn thread"
  // when a thread cannot be started.
  Pipeline(const source::ReadAt& source, Settings settings, std::vector<Stage> stages);
  // Stops every thread (work under way finishes its chunk) and joins them.
  ~Pipeline();
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // The next chunk once it is read, or nullptr after the last one. A chunk whose read failed
  // carries the error in `read_status`; nothing follows it.
  const Chunk* next();
  // Runs the inline stages over `chunk` and waits until every threaded stage has finished it.
  void finish_stages(const Chunk& chunk);
  // The caller is done with `chunk` (after finish_stages): its buffer may be filled again. The
  // caller may hold at most `buffers - 1` chunks at a time.
  void release(const Chunk& chunk);

 private:
  struct Slot {
    Chunk chunk;
    bool in_use = false;      // read and not yet released by everyone
    bool filled = false;
    bool released = false;
    size_t stages_done = 0;
  };

  bool slot_free(const Slot& slot) const;
  void read_into(Slot& slot, uint64_t sequence);
  bool read_direct(uint64_t offset, std::span<uint8_t> into);
  // Claims the slot of `sequence` once it is free and reads the chunk into it; false when the
  // read failed or the pipeline stops.
  bool fill(uint64_t sequence);
  void reader_loop();
  void stage_loop(size_t stage);
  void stop_all();
  static void* thread_entry(void* argument);

  const source::ReadAt& source_;
  Settings settings_;
  std::vector<Stage> stages_;
  std::vector<Slot> slots_;
  std::vector<uint8_t> carry_;  // the tail of the last chunk read
  bool direct_ = false;         // reads past the page cache still in use
  size_t buffer_bytes_ = 0;     // the longest chunk and the carried bytes
  uint64_t total_chunks_ = 0;
  size_t segment_ = 0;          // reader's position
  uint64_t segment_done_ = 0;
  uint64_t next_to_read_ = 0;
  uint64_t next_to_hand_ = 0;
  bool stopping_ = false;
  size_t threaded_stage_count_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  struct ThreadStart {
    Pipeline* pipeline;
    long stage;  // -1: the reader
  };
  std::vector<ThreadStart> starts_;
  std::vector<pthread_t> threads_;
};

// The longest chunk a pass over `segments` reads: what one buffer must hold.
uint64_t largest_chunk(std::span<const Segment> segments, uint64_t chunk_bytes);

}  // namespace chunk_pipeline
