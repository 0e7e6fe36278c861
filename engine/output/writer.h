// The engine's one hashed output writer. Everything the engine writes as a new file of
// recovered or rebuilt bytes (extracted and carved files, frame packs, rebuilt and synthesized
// recordings) passes through an output::Writer: it hands every byte to a sink, feeds the same
// byte to SHA-256 and counts it, so the digest and the size a report shows are those of the
// bytes written, and the written file is never read back.
//
// The writer only appends: it never seeks, never reads its output, and knows nothing of
// formats. What it can write:
//  - bytes the caller holds (`write`);
//  - a stretch of a source, copied through the caller's buffer in buffer-sized chunks
//    (`copy`), so that memory stays bounded whatever the stretch's length;
//  - a run of zero bytes of any length (`write_zeros`), written from one shared, read-only
//    block of zeros: nothing is allocated for the run.
// `finish` pushes everything to stable storage and gives the count and the digest.
//
// Sizes. A planned size is the exact total the caller worked out before the first byte: a call
// that would take the output past it is refused before any of its bytes is written, and
// `finish` refuses a total that falls short of it. A ceiling only refuses a call that would
// take the output past it. Check a plan against a ceiling before creating the output with
// `check_planned_size`.
//
// Errors. A system error stays the last link of the chain ("No space left on device (os error
// 28)"); the writer adds no context of its own unless the caller asks for it through
// `Options::read_context` and `Options::write_context`, whose "{}" gets the position of the
// failure, so that each caller words its failures as its own messages require.
//
// After a failed write or finish the sink may hold part of the refused bytes, so the writer
// refuses every later call. A failed read or a refused size leaves the output as it was before
// that chunk or call: the writer stays usable (a caller may write something else instead).
//
// Thread safety: none; one writer is used by one thread from start to finish.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "common/sha256.h"
#include "engine/sources/artifact.h"
#include "engine/sources/read_at.h"
#include "platform/file_system.h"

namespace output {

// The copy buffer of the extraction commands, the frame pack and the synthesis.
inline constexpr size_t kCopyBufferBytes = 8'388'608;
// Zero runs are written in steps of at most this many bytes.
inline constexpr size_t kZeroStepBytes = 1'048'576;

// Where the writer's bytes go.
class Sink {
 public:
  virtual ~Sink() = default;
  // Takes all of `bytes` or fails. After a failure the sink may hold part of them.
  virtual common::Status write(std::string_view bytes) = 0;
  // Everything taken so far reaches stable storage.
  virtual common::Status finish() = 0;
};

// An open, writable file descriptor, borrowed (the caller creates, closes and removes the
// file). With `buffer_bytes` 0 every write goes straight to the file, whole (short writes are
// continued, interrupted ones retried); otherwise writes gather in an artifact::BufferedFile of
// that capacity, and writes at least that large go straight through. Every kWritebackStepBytes
// the file's written bytes are handed to the system's writeback (not waited for). `finish`
// writes out the buffer and flushes the file fully through `fs` (fsync, retried when
// interrupted).
class FileSink final : public Sink {
 public:
  static constexpr uint64_t kWritebackStepBytes = 8'388'608;

  explicit FileSink(int fd, size_t buffer_bytes = 0,
                    platform::FileSystem& fs = platform::linux_file_system());

  common::Status write(std::string_view bytes) override;
  common::Status finish() override;

 private:
  int fd_;
  std::optional<artifact::BufferedFile> buffered_;
  platform::FileSystem* fs_;
  uint64_t unhanded_ = 0;  // taken since the last hand-over to the writeback
  bool writeback_ = true;  // false once the file system refused it
};

// Takes every byte and keeps none: the digest of bytes a writer would write, to compare them
// with a file already there.
class DiscardingSink final : public Sink {
 public:
  common::Status write(std::string_view) override { return common::ok(); }
  common::Status finish() override { return common::ok(); }
};

struct Options {
  // The exact total the output is to have; none: no plan.
  std::optional<uint64_t> planned_bytes;
  // The most the output may hold; none: no ceiling.
  std::optional<uint64_t> ceiling_bytes;
  // Put in front of a failed source read, "{}" replaced by the failing chunk's source position
  // in lower-case hexadecimal ("reading the source at 0x{}"). Empty: the read error as it is.
  std::string read_context;
  // Put in front of a failed write to the sink, "{}" replaced by the output position where that
  // write began, in lower-case hexadecimal. Empty: the sink's error as it is.
  std::string write_context;
};

// What `finish` reports.
struct Written {
  uint64_t bytes = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
};

class Writer {
 public:
  // Borrows `sink` for the writer's life. A fresh SHA-256 state and a count of 0.
  explicit Writer(Sink& sink, Options options = {});

  // Writes all of `bytes`; an empty block changes nothing. A call that would pass the plan is
  // refused with "would write {total} bytes where {planned} were planned", one that would pass
  // the ceiling with "the output would be {total} bytes: more than its ceiling of {ceiling}
  // bytes"; the same holds for the calls below.
  common::Status write(std::string_view bytes);
  common::Status write(std::span<const uint8_t> bytes);

  // Writes `length` zero bytes in steps of at most kZeroStepBytes.
  common::Status write_zeros(uint64_t length);

  // Copies `length` bytes of `source` from `offset`: chunks of min(buffer size, bytes left),
  // each read whole with the source's exact positional read into `buffer` (the caller's, reused
  // for every chunk) and then written. When `also` is given, the copied bytes feed it too (the
  // digest of one frame inside a larger output). A failed read writes nothing of its chunk; the
  // chunks before it stay written and counted. A stretch of length 0 reads nothing. The
  // planned size and the ceiling are checked for the whole stretch before anything is read.
  common::Status copy(const source::ReadAt& source, uint64_t offset, uint64_t length,
                      std::span<uint8_t> buffer, common::Sha256* also = nullptr);

  // One stretch of a source to copy.
  struct Stretch {
    uint64_t offset = 0;
    uint64_t length = 0;
  };
  // Receives every copied chunk in order: the index of its stretch, its source offset, its
  // bytes.
  using ChunkObserver = std::function<void(size_t stretch, uint64_t offset, std::span<const uint8_t> bytes)>;

  // Copies the stretches one after another, byte for byte as `copy` would each in chunks of
  // `chunk_bytes` (a failed read names the position of the chunk it failed in), as a pass of
  // long-lived threads: a reader keeps a few buffers full ahead
  // of the writing, and the output's digest is taken on a thread of its own, as is `observe`
  // when given (a frame's own digest from the same bytes). The planned size and the ceiling
  // are checked for all the stretches before anything is read; a failed read ends the copy with
  // the chunks before it written and counted, as `copy` does.
  common::Status copy_stretches(const source::ReadAt& source, std::span<const Stretch> stretches,
                                const ChunkObserver& observe = {}, size_t chunk_bytes = kCopyBufferBytes);

  // Finishes the sink (buffer written out, full flush), then compares the count with the
  // planned size ("wrote {count} bytes where {planned} were planned"), then finalises the
  // digest. A failed finish gives the sink's error as it is, without the write context. Call
  // once; the writer takes nothing afterwards.
  common::Result<Written> finish();

  // Bytes written so far: the position of the next byte in the output.
  uint64_t written() const { return written_; }

 private:
  enum class State { open, failed, finished };

  common::Status admit(uint64_t length) const;
  // Writes admitted bytes and counts them; `hash` false when another thread feeds the digest.
  common::Status put(std::string_view bytes, bool hash = true);

  Sink* sink_;
  Options options_;
  common::Sha256 digest_;
  uint64_t written_ = 0;
  State state_ = State::open;
  // The buffers of the last `copy_stretches`, filled again by the next one: a caller that
  // copies batch after batch keeps its memory instead of faulting in fresh pages each time.
  std::vector<std::vector<uint8_t>> spare_buffers_;
};

// Refuses a planned total above the ceiling, before anything is created or written:
// "the {what} would be {planned} bytes: more than the limit allows". A total equal to the
// ceiling passes, and so does any total without a ceiling.
common::Status check_planned_size(uint64_t planned, std::optional<uint64_t> ceiling,
                                  std::string_view what);

// Whether the file at `path` is a regular file (no link followed) holding exactly the
// `planned` bytes that `write` gives a writer: the output an interrupted earlier run had
// finished there. Their digest when it is; `write` runs only when the size agrees.
common::Result<std::optional<Written>> finished_output_at(const std::string& path, uint64_t planned,
                                                          const std::function<common::Status(Writer&)>& write);

}  // namespace output
