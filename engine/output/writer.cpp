/*
 * Appends bytes to a sink while counting and hashing them, so the final size and SHA-256 come from
 * the same pass as the writing. Each writing call first has its whole length admitted against the
 * state, the plan and the ceiling; the bytes then go through one private step that hands them to
 * the sink and advances the count. Only a sink failure closes the writer early, while a refused
 * length or a failed read leaves it usable. Finishing flushes the sink, checks the total and
 * yields the digest. The same path, run over a sink that keeps nothing, tells whether an existing
 * file already holds the expected bytes.
 */
#include "engine/output/writer.h"

#include <fcntl.h>

#include <algorithm>

#include "engine/sources/chunk_pipeline.h"
#include "engine/sources/source.h"

namespace output {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

// Never written: every zero run is taken from here, so a run of any length costs no memory.
alignas(64) uint8_t zero_block[kZeroStepBytes];

std::string_view as_chars(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The caller's context with its "{}" (the first one) replaced by `position` in hexadecimal.
std::string positioned(const std::string& context, uint64_t position) {
  std::string out = context;
  const size_t at = out.find("{}");
  if (at != std::string::npos) out.replace(at, 2, source::hex_offset(position));
  return out;
}

Error with_context(Error error, const std::string& context, uint64_t position) {
  if (!context.empty()) error.context(positioned(context, position));
  return error;
}

}  // namespace

FileSink::FileSink(int fd, size_t buffer_bytes, platform::FileSystem& fs) : fd_(fd), fs_(&fs) {
  if (buffer_bytes) buffered_.emplace(fd, buffer_bytes);
}

Status FileSink::write(std::string_view bytes) {
  TRY(buffered_ ? buffered_->write(bytes) : artifact::write_all(fd_, bytes));
  // What the system holds is handed to its writeback every few megabytes, so that the disk
  // writes while the next bytes are read and hashed, and the flush in finish() finds little
  // left. Only a start: where the file system has no such call, that flush writes it all.
  unhanded_ += bytes.size();
  // The count includes bytes that may still sit in the buffer, so this threshold is only a pacing
  // measure, not the amount the system holds.
  if (writeback_ && unhanded_ >= kWritebackStepBytes) {
    // Offset 0 with length 0 covers the file from its start to its end. A refusal only clears the
    // flag, so later writes skip the call and this write still succeeds.
    writeback_ = ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE) == 0;
    unhanded_ = 0;
  }
  return common::ok();
}

Status FileSink::finish() {
  // Buffered bytes have to reach the descriptor before it is flushed, or the tail of the output
  // would miss the flush.
  if (buffered_) TRY(buffered_->flush());
  return fs_->full_flush(fd_);
}

Writer::Writer(Sink& sink, Options options) : sink_(&sink), options_(std::move(options)) {}

// Changes nothing, so a refused call can be followed by a smaller one. With 90 bytes written and
// 100 planned, a length of 10 gives 100 and passes, while 11 gives 101 and is refused.
Status Writer::admit(uint64_t length) const {
  if (state_ == State::failed) return Error("an earlier write to the output failed");
  if (state_ == State::finished) return Error("the output was already finished");
  uint64_t after = 0;
  // A wrapped sum would look small and slip past both limits below.
  if (__builtin_add_overflow(written_, length, &after))
    return Error("output size overflow", ErrorKind::overflow);
  if (options_.planned_bytes && after > *options_.planned_bytes)
    return Error("would write " + std::to_string(after) + " bytes where " +
                     std::to_string(*options_.planned_bytes) + " were planned",
                 ErrorKind::invalid_input);
  if (options_.ceiling_bytes && after > *options_.ceiling_bytes)
    return Error("the output would be " + std::to_string(after) +
                     " bytes: more than its ceiling of " + std::to_string(*options_.ceiling_bytes) +
                     " bytes",
                 ErrorKind::invalid_input);
  return common::ok();
}

// Writes bytes already admitted.
Status Writer::put(std::string_view bytes, bool hash) {
  if (bytes.empty()) return common::ok();
  Status st = sink_->write(bytes);
  if (!st.ok()) {
    // Permanent: the sink may have kept part of the bytes, so neither the count nor the digest can
    // be matched to the output any more.
    state_ = State::failed;
    return with_context(std::move(st).error(), options_.write_context, written_);
  }
  // Hash and count move only after the sink has accepted the bytes, which keeps both describing
  // the same prefix of the output.
  if (hash) digest_.update(bytes);
  written_ += bytes.size();
  return common::ok();
}

Status Writer::write(std::string_view bytes) {
  TRY(admit(bytes.size()));
  return put(bytes);
}

Status Writer::write(std::span<const uint8_t> bytes) { return write(as_chars(bytes)); }

Status Writer::write_zeros(uint64_t length) {
  TRY(admit(length));
  for (uint64_t done = 0; done < length;) {
    // A run of 2,500,000 zeros becomes two steps of 1,048,576 bytes and a last one of 402,848.
    const size_t step = static_cast<size_t>(std::min<uint64_t>(length - done, kZeroStepBytes));
    TRY(put({reinterpret_cast<const char*>(zero_block), step}));
    done += step;
  }
  return common::ok();
}

Status Writer::copy(const source::ReadAt& source, uint64_t offset, uint64_t length,
                    std::span<uint8_t> buffer, common::Sha256* also) {
  TRY(admit(length));
  // Tested before the buffer, so an empty stretch succeeds even with an empty buffer.
  if (length == 0) return common::ok();
  if (buffer.empty()) return Error("the copy buffer is empty", ErrorKind::invalid_input);
  uint64_t end = 0;
  // If the end wrapped below the offset, the loop would not run and the copy would report success
  // with nothing written.
  if (__builtin_add_overflow(offset, length, &end))
    return with_context(Error("source range overflow", ErrorKind::overflow),
                        options_.read_context, offset);
  for (uint64_t position = offset; position < end;) {
    const size_t step = static_cast<size_t>(std::min<uint64_t>(end - position, buffer.size()));
    const std::span<uint8_t> chunk = buffer.first(step);
    Status read = source.read_exact_at(position, chunk);
    // The state stays open here, because nothing of this chunk has reached the sink.
    if (!read.ok())
      return with_context(std::move(read).error(), options_.read_context, position);
    TRY(put(as_chars(chunk)));
    // Comes after the write, so the caller's digest covers only chunks the sink accepted.
    if (also) also->update(chunk.data(), chunk.size());
    position += step;
  }
  return common::ok();
}

Status Writer::copy_stretches(const source::ReadAt& source, std::span<const Stretch> stretches,
                              const ChunkObserver& observe, size_t chunk_bytes) {
  uint64_t total = 0;
  for (const Stretch& s : stretches) {
    uint64_t end = 0;
    if (__builtin_add_overflow(total, s.length, &total)) return Error("output size overflow", ErrorKind::overflow);
    if (__builtin_add_overflow(s.offset, s.length, &end))
      return with_context(Error("source range overflow", ErrorKind::overflow), options_.read_context, s.offset);
  }
  TRY(admit(total));

  // Three buffers: one being written, one being hashed, one being read ahead.
  constexpr size_t kBuffers = 3;
  chunk_pipeline::Settings settings;
  for (const Stretch& s : stretches) settings.segments.push_back({s.offset, s.length});
  // A chunk size of 0 is raised to 1, so that each chunk can make progress.
  settings.chunk_bytes = std::max<size_t>(chunk_bytes, 1);
  settings.buffers = kBuffers;
  settings.spare_buffers = &spare_buffers_;
  std::vector<chunk_pipeline::Stage> stages;
  // This stage alone feeds the digest during the pass, which is why the write below is told not to
  // hash; doing both would count every byte twice in the digest.
  stages.push_back({[this](const chunk_pipeline::Chunk& chunk) {
                      const auto bytes = chunk.fresh();
                      digest_.update(bytes.data(), bytes.size());
                    },
                    "the hash of the output"});
  if (observe)
    stages.push_back({[&observe](const chunk_pipeline::Chunk& chunk) { observe(chunk.segment, chunk.offset, chunk.fresh()); },
                      "the hash of a copied stretch"});
  // The stages hold references to this writer and to the observer, so both must outlive the
  // pipeline; being local, it ends before the call returns.
  chunk_pipeline::Pipeline pipeline(source, std::move(settings), std::move(stages));
  while (const chunk_pipeline::Chunk* chunk = pipeline.next()) {
    if (!chunk->read_status.ok())
      return with_context(Error(chunk->read_status.error()), options_.read_context, chunk->offset);
    // The chunk is written while the stages hash it; each is done with it before the next one
    // is taken, so after a failed read the digest covers exactly the chunks written.
    TRY(put(as_chars(chunk->fresh()), false));
    // A failed write returns before this point, when the digest may already include the unwritten
    // chunk. That digest is never reported, since the failed state makes finish refuse.
    pipeline.finish_stages(*chunk);
    pipeline.release(*chunk);
  }
  return common::ok();
}

Result<Written> Writer::finish() {
  // A length of 0 adds nothing, so this serves to refuse a writer that has failed or already
  // finished.
  TRY(admit(0));
  Status finished = sink_->finish();
  if (!finished.ok()) {
    state_ = State::failed;
    return std::move(finished).error();
  }
  // Set before the size comparison: the sink is finished by now, so an output that falls short
  // cannot be continued either.
  state_ = State::finished;
  // Only a shortfall can be found here, as admission has already refused anything past the plan.
  if (options_.planned_bytes && written_ != *options_.planned_bytes)
    return Error("wrote " + std::to_string(written_) + " bytes where " +
                     std::to_string(*options_.planned_bytes) + " were planned",
                 ErrorKind::invalid_data);
  return Written{written_, common::to_hex(digest_.finish())};
}

Status check_planned_size(uint64_t planned, std::optional<uint64_t> ceiling,
                          std::string_view what) {
  if (ceiling && planned > *ceiling)
    return Error("the " + std::string(what) + " would be " + std::to_string(planned) +
                     " bytes: more than the limit allows",
                 ErrorKind::invalid_input);
  return common::ok();
}

common::Result<std::optional<Written>> finished_output_at(const std::string& path, uint64_t planned,
                                                          const std::function<common::Status(Writer&)>& write) {
  const std::optional<artifact::FileDigest> found = TRY(artifact::regular_file_digest(path));
  // A missing file or a different size answers without running the callback, which may have to
  // produce the whole output.
  if (!found || found->bytes != planned) return std::optional<Written>();
  DiscardingSink nowhere;
  Writer writer(nowhere, Options{.planned_bytes = planned});
  TRY(write(writer));
  // If the callback writes fewer bytes than planned, this returns an error instead of the empty
  // result that means the file does not match.
  Written expected = TRY(writer.finish());
  if (expected.sha256 != found->sha256) return std::optional<Written>();
  return std::optional<Written>(std::move(expected));
}

}  // namespace output
