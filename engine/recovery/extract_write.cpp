// The frame pack and sound writers. Every byte is read from the source once, by a reader that
// keeps a few buffers full ahead of the writing; the file's digest and the frames' own digests
// are taken from the same buffers on threads of their own (output::Writer::copy_stretches), so
// a copy runs at the speed of its slowest step rather than of all of them in turn. The written
// file is never read back. An output that an earlier run of the same extraction published is
// proved instead: the same bytes come from the source and are compared with the file's.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>

#include "engine/output/writer.h"
#include "engine/recovery/extract.h"
#include "engine/sources/artifact.h"
#include "engine/sources/file_bytes.h"

namespace extract {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

int system_link(const char* from, const char* to) { return ::link(from, to); }

int link_of(const OutputSystem& system, const std::string& from, const std::string& to) {
  return (system.hard_link ? system.hard_link : system_link)(from.c_str(), to.c_str());
}

// Whether link(2) failed because the file system has no hard links (FAT and exFAT answer
// EPERM), rather than because of the link itself.
bool hard_links_unsupported(int errnum) {
  return errnum == EPERM || errnum == EOPNOTSUPP || errnum == ENOSYS;
}

std::string file_name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string shown(const std::string& path) { return json::lossy_utf8(path); }

Error differs(std::string_view label, const std::string& path) {
  return Error("refusing to overwrite existing " + std::string(label) +
                   " that differs from what this extraction writes: " + shown(path),
               ErrorKind::already_exists);
}

// Takes the writer's bytes by comparing them with an existing file at the same place, so that
// a rerun proves a published output byte for byte without writing it again. The file is only
// read; `finish` requires it to end where the bytes end.
class ComparingSink final : public output::Sink {
 public:
  ComparingSink(int fd, std::string_view label, std::string path)
      : fd_(fd), label_(label), path_(std::move(path)), existing_(output::kCopyBufferBytes) {}

  Status write(std::string_view bytes) override {
    for (size_t done = 0; done < bytes.size();) {
      const size_t step = std::min(bytes.size() - done, existing_.size());
      TRY(read_existing(step));
      if (std::memcmp(existing_.data(), bytes.data() + done, step) != 0) return differs(label_, path_);
      position_ += step;
      done += step;
    }
    return common::ok();
  }

  Status finish() override {
    struct stat status {};
    if (::fstat(fd_, &status) != 0)
      return Error::from_errno(errno, "reading existing " + std::string(label_) + " " + shown(path_));
    if (static_cast<uint64_t>(status.st_size) != position_) return differs(label_, path_);
    return common::ok();
  }

 private:
  Status read_existing(size_t length) {
    for (size_t got = 0; got < length;) {
      const ssize_t n = ::pread(fd_, existing_.data() + got, length - got, static_cast<off_t>(position_ + got));
      if (n < 0) {
        if (errno == EINTR) continue;
        return Error::from_errno(errno, "reading existing " + std::string(label_) + " " + shown(path_));
      }
      if (n == 0) return differs(label_, path_);
      got += static_cast<size_t>(n);
    }
    return common::ok();
  }

  int fd_;
  std::string_view label_;
  std::string path_;
  std::vector<uint8_t> existing_;
  uint64_t position_ = 0;
};

// One output being written (its partial file, straight to the file, unbuffered) or proved (an
// existing output): its descriptor and the hashed writer over it.
struct OutputFile {
  platform::UniqueFd fd;
  std::string path;
  std::string_view label;
  bool proving = false;
  std::unique_ptr<output::Sink> sink;
  output::Writer writer;

  OutputFile(platform::UniqueFd created, std::string at, std::string_view what, platform::FileSystem& fs)
      : fd(std::move(created)),
        path(std::move(at)),
        label(what),
        sink(std::make_unique<output::FileSink>(fd.get(), 0, fs)),
        writer(*sink, {.write_context = "writing " + std::string(label) + " " + shown(path)}) {}
  // Proves `existing` instead of writing.
  OutputFile(ExistingOutput& existing, std::string_view what)
      : fd(std::move(existing.fd)),
        path(existing.path),
        label(what),
        proving(true),
        sink(std::make_unique<ComparingSink>(fd.get(), label, path)),
        writer(*sink) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  uint64_t written() const { return writer.written(); }

  // Copies the stretches to the end of the file as one pass; `observe` sees every chunk.
  Status copy(const source::ReadAt& source, std::span<const output::Writer::Stretch> stretches,
              std::string_view overflow_message, const output::Writer::ChunkObserver& observe = {}) {
    uint64_t after = writer.written();
    for (const auto& s : stretches)
      if (__builtin_add_overflow(after, s.length, &after)) return Error(std::string(overflow_message), ErrorKind::overflow);
    return writer.copy_stretches(source, stretches, observe);
  }

  // Flushes the file to stable storage and closes it, keeping its lock in `lock` (a duplicate
  // of the descriptor): a proved file stays open and locked as it is.
  Result<output::Written> finish(platform::UniqueFd& lock) {
    const std::string where = std::string(label) + " " + shown(path);
    output::Written written = TRY_CTX(writer.finish(), proving ? "proving " + where : "flushing " + where);
    if (proving) {
      lock = std::move(fd);
      return written;
    }
    lock = platform::UniqueFd(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    if (fd.close() != 0) return Error::from_errno(errno, "closing " + where);
    return written;
  }
};

// Opens the output a writer copies into: a new partial file at `path`, locked while the run
// lasts, or the existing output to prove.
using OutputOpener = std::function<Result<std::unique_ptr<OutputFile>>()>;

OutputOpener new_partial(const std::string& path, std::string_view label, const OutputSystem& system) {
  return [path, label, &system]() -> Result<std::unique_ptr<OutputFile>> {
    platform::UniqueFd fd = TRY_CTX(artifact::create_locked_temporary(path, *system.fs),
                                    "cannot create " + std::string(label) + " temporary file " + shown(path));
    return std::make_unique<OutputFile>(std::move(fd), path, label, *system.fs);
  };
}

OutputOpener proving(ExistingOutput& existing, std::string_view label) {
  return [&existing, label]() -> Result<std::unique_ptr<OutputFile>> {
    return std::make_unique<OutputFile>(existing, label);
  };
}

// Runs `write` on the partial file at `path`; any failure removes it.
template <typename F>
auto removing_on_failure(const std::string& path, F&& write) -> decltype(write()) {
  auto result = write();
  if (!result.ok()) ::unlink(path.c_str());
  return result;
}

}  // namespace

std::string hex_digest(const common::Sha256Digest& digest) { return common::to_hex(digest); }

StretchDigests::StretchDigests(std::vector<Stretch> stretches)
    : stretches_(std::move(stretches)), hashes_(stretches_.size()), digests_(stretches_.size()) {}

void StretchDigests::feed(uint64_t offset, std::span<const uint8_t> bytes) {
  const uint64_t end = offset + bytes.size();
  while (next_ < stretches_.size() && stretches_[next_].start < end) active_.push_back(next_++);
  for (size_t k = 0; k < active_.size();) {
    const size_t i = active_[k];
    const uint64_t from = std::max(offset, stretches_[i].start);
    const uint64_t to = std::min(end, stretches_[i].end);
    if (to > from) hashes_[i].update(bytes.data() + (from - offset), static_cast<size_t>(to - from));
    if (stretches_[i].end <= end) {
      digests_[i] = hashes_[i].finish();
      done_[i] = true;
      active_[k] = active_.back();
      active_.pop_back();
    } else {
      ++k;
    }
  }
}

std::vector<common::Sha256Digest> StretchDigests::finish() {
  for (size_t i = 0; i < stretches_.size(); ++i)
    if (!done_[i]) digests_[i] = hashes_[i].finish();
  return std::move(digests_);
}

namespace {

Result<WrittenOutput> frames_into(const OutputOpener& open_output, const source::ReadAt& source,
                                  std::span<const braw::FrameCandidate> frames, uint64_t base_index) {
  const std::unique_ptr<OutputFile> made = TRY(open_output());
  OutputFile& file = *made;
  WrittenOutput out;
  std::vector<output::Writer::Stretch> stretches;
  // One record per frame, kept until the report is written: reserved once, never doubled.
  out.frames.reserve(frames.size());
  stretches.reserve(frames.size());
  uint64_t output_offset = 0;
  // Frames in ascending source order that do not overlap (every certified group's): frames
  // that follow one another directly are then read as one stretch, so that a long recording of
  // small frames is copied in whole buffers and not a frame at a time.
  bool in_order = true;
  uint64_t previous_end = 0;
  for (size_t j = 0; j < frames.size(); ++j) {
    const braw::FrameCandidate& frame = frames[j];
    if (!frame.validated) continue;
    if (!frame.sample_offset) return Error("valid frame has no offset", ErrorKind::invalid_data);
    if (!frame.candidate_end) return Error("valid frame has no end", ErrorKind::invalid_data);
    const uint64_t start = *frame.sample_offset;
    if (*frame.candidate_end < start) return Error("valid frame has no end", ErrorKind::invalid_data);
    if (start < previous_end) in_order = false;
    previous_end = *frame.candidate_end;
    ExtractedFrame record;
    record.source_candidate_index = base_index + j;
    record.bmdf_marker_offset = frame.bmdf_marker_offset;
    record.source_offset = start;
    record.length_bytes = *frame.candidate_end - start;
    record.output_offset = output_offset;
    if (__builtin_add_overflow(output_offset, record.length_bytes, &output_offset))
      return Error("frame-pack output size overflow", ErrorKind::overflow);
    stretches.push_back({start, record.length_bytes});
    out.frames.push_back(std::move(record));
  }
  // Each frame's own digest from the chunks as they are copied, straight into the frame's
  // record. An empty frame yields no chunk: its digest is that of nothing.
  const common::Sha256Digest nothing = common::Sha256().finish();
  for (ExtractedFrame& frame : out.frames) frame.sha256 = nothing;
  common::Sha256 hash;
  if (in_order) {
    size_t merged = 0;
    for (size_t k = 1; k < stretches.size(); ++k) {
      output::Writer::Stretch& last = stretches[merged];
      if (last.offset + last.length == stretches[k].offset)
        last.length += stretches[k].length;
      else
        stretches[++merged] = stretches[k];
    }
    if (!stretches.empty()) stretches.resize(merged + 1);
    // The chunks come in source order: the bytes of frame `next` are those up to its end.
    size_t next = 0;
    TRY(file.copy(source, stretches, "frame-pack output size overflow",
                  [&](size_t, uint64_t offset, std::span<const uint8_t> bytes) {
                    while (!bytes.empty() && next < out.frames.size()) {
                      const ExtractedFrame& frame = out.frames[next];
                      const uint64_t end = frame.source_offset + frame.length_bytes;
                      if (end <= offset) {
                        out.frames[next++].sha256 = hash.finish();
                        hash = common::Sha256();
                        continue;
                      }
                      const size_t take = static_cast<size_t>(std::min<uint64_t>(bytes.size(), end - offset));
                      hash.update(bytes.data(), take);
                      bytes = bytes.subspan(take);
                      offset += take;
                    }
                  }));
    // The last frame with bytes ends with the copy; empty frames after it keep their digest.
    for (; next < out.frames.size(); ++next) {
      if (out.frames[next].length_bytes == 0) continue;
      out.frames[next].sha256 = hash.finish();
      hash = common::Sha256();
    }
  } else {
    size_t open = stretches.size();
    TRY(file.copy(source, stretches, "frame-pack output size overflow",
                  [&](size_t stretch, uint64_t, std::span<const uint8_t> bytes) {
                    if (stretch != open) {
                      if (open < out.frames.size()) out.frames[open].sha256 = hash.finish();
                      hash = common::Sha256();
                      open = stretch;
                    }
                    hash.update(bytes.data(), bytes.size());
                  }));
    if (open < out.frames.size()) out.frames[open].sha256 = hash.finish();
  }
  const output::Written written = TRY(file.finish(out.lock));
  out.sha256 = written.sha256;
  out.bytes_written = written.bytes;
  return out;
}

Result<WrittenOutput> extent_into(const OutputOpener& open, const source::ReadAt& source,
                                  std::span<const braw::FrameCandidate> frames, uint64_t base_index,
                                  uint64_t start, uint64_t end) {
  if (end < start) return Error("group extent is reversed", ErrorKind::invalid_data);
  WrittenOutput out;
  std::vector<StretchDigests::Stretch> stretches;
  bool ascending = true;
  for (size_t j = 0; j < frames.size(); ++j) {
    const braw::FrameCandidate& frame = frames[j];
    if (!frame.validated) continue;
    if (!frame.sample_offset) return Error("valid frame has no offset", ErrorKind::invalid_data);
    if (!frame.candidate_end) return Error("valid frame has no end", ErrorKind::invalid_data);
    const uint64_t frame_start = *frame.sample_offset;
    const uint64_t frame_end = *frame.candidate_end;
    // A frame outside the extent would get an output offset that names other bytes.
    if (frame_end < frame_start || frame_start < start || frame_end > end)
      return Error("valid frame lies outside the group extent", ErrorKind::invalid_data);
    ExtractedFrame record;
    record.source_candidate_index = base_index + j;
    record.bmdf_marker_offset = frame.bmdf_marker_offset;
    record.source_offset = frame_start;
    record.length_bytes = frame_end - frame_start;
    record.output_offset = frame_start - start;
    if (!stretches.empty() && frame_start < stretches.back().start) ascending = false;
    stretches.push_back({frame_start, frame_end});
    out.frames.push_back(std::move(record));
  }

  const std::unique_ptr<OutputFile> made = TRY(open());
  OutputFile& file = *made;
  // The frames' digests come from the source's bytes as they are copied, never from the
  // written file. Frames out of order (never from a scan, whose candidates ascend) are read
  // again one by one.
  std::optional<StretchDigests> digests;
  if (ascending) digests.emplace(std::move(stretches));
  const output::Writer::Stretch extent{start, end - start};
  output::Writer::ChunkObserver observe;
  if (digests)
    observe = [&](size_t, uint64_t offset, std::span<const uint8_t> bytes) { digests->feed(offset, bytes); };
  TRY(file.copy(source, {&extent, 1}, "frame-pack output size overflow", observe));
  const output::Written written = TRY(file.finish(out.lock));
  std::vector<common::Sha256Digest> own;
  if (digests) {
    own = digests->finish();
  } else {
    std::vector<uint8_t> buffer(output::kCopyBufferBytes);
    for (const ExtractedFrame& record : out.frames) {
      common::Sha256 hash;
      for (uint64_t done = 0; done < record.length_bytes;) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(record.length_bytes - done, buffer.size()));
        TRY(source.read_exact_at(record.source_offset + done, std::span<uint8_t>(buffer.data(), piece)));
        hash.update(buffer.data(), piece);
        done += piece;
      }
      own.push_back(hash.finish());
    }
  }
  for (size_t i = 0; i < out.frames.size(); ++i) out.frames[i].sha256 = own[i];
  out.sha256 = written.sha256;
  out.bytes_written = written.bytes;
  return out;
}

}  // namespace

Result<std::optional<ExistingOutput>> open_existing_output(const std::string& final_path, std::string_view label) {
  struct stat there {};
  if (::lstat(final_path.c_str(), &there) != 0) {
    if (errno == ENOENT) return std::optional<ExistingOutput>();
    return Error::from_errno(errno, "cannot look up " + std::string(label) + " " + shown(final_path));
  }
  const std::string occupied = "refusing to overwrite existing " + std::string(label) + ": " + shown(final_path);
  if (!S_ISREG(there.st_mode)) return Error(occupied, ErrorKind::already_exists);
  auto opened = source::open_document(final_path, {.role = label, .maximum_bytes = UINT64_MAX, .refusal = occupied});
  if (!opened.ok()) return std::move(opened).error();
  ExistingOutput out;
  out.path = final_path;
  out.fd = std::move(opened->fd);
  out.size_bytes = static_cast<uint64_t>(opened->status.st_size);
  // The writer of an output holds its lock until its run ends: a locked output belongs to an
  // extraction that is still running, and is neither proved nor touched.
  if (::flock(out.fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    return Error(std::string(label) + " " + shown(final_path) + " is being written by another extraction",
                 ErrorKind::already_exists);
  return std::optional<ExistingOutput>(std::move(out));
}

bool valid_utf8_file_name(const std::string& path) {
  const std::string name = file_name_of(path);
  return json::lossy_utf8(name) == name;
}

Result<WrittenOutput> write_validated_frames(const source::ReadAt& source,
                                             std::span<const braw::FrameCandidate> frames,
                                             uint64_t base_index, const std::string& path,
                                             const OutputSystem& system) {
  return frames_into(new_partial(path, kFramePackLabel, system), source, frames, base_index);
}

Result<WrittenOutput> write_group_extent(const source::ReadAt& source,
                                         std::span<const braw::FrameCandidate> frames,
                                         uint64_t base_index, uint64_t start, uint64_t end,
                                         const std::string& path, const OutputSystem& system) {
  return extent_into(new_partial(path, kFramePackLabel, system), source, frames, base_index, start, end);
}

Status publish_by_link(const std::string& partial, const std::string& final_path,
                       std::string_view label, bool keep_if_partial_stays,
                       const OutputSystem& system) {
  if (link_of(system, partial, final_path) != 0) {
    const int errnum = errno;
    if (hard_links_unsupported(errnum))
      return platform::publish_create_new(partial, final_path, label, *system.fs, platform::OnPublishFailure::remove_temporary, platform::PublishFlush::by_caller);
    ::unlink(partial.c_str());
    return Error::from_errno(errnum, "cannot publish create-new " + std::string(label) + " at " + shown(final_path));
  }
  if (::unlink(partial.c_str()) != 0 && !keep_if_partial_stays) {
    const int errnum = errno;
    ::unlink(final_path.c_str());
    return Error::from_errno(errnum, "cannot remove " + std::string(label) + " temporary file " + shown(partial));
  }
  return common::ok();
}

Result<WrittenOutput> write_frame_pack(const source::ReadAt& source, const CatalogGroupInput& group,
                                       const CertifiedGroup& certified, const Selection& selection,
                                       const std::string& output, const OutputSystem& system,
                                       ExistingOutput* existing) {
  if (!valid_utf8_file_name(output))
    return Error("frame-pack filename is not valid UTF-8", ErrorKind::invalid_input);
  const auto& frames = certified.revalidation.candidates;
  WrittenOutput written;
  if (existing) {
    // An output of another size cannot be the one this run writes: refused before any read.
    if (existing->size_bytes != certified.expected_output_bytes) return differs(kFramePackLabel, existing->path);
    const OutputOpener open = proving(*existing, kFramePackLabel);
    written = selection.include_inter_frame_bytes
                  ? TRY(extent_into(open, source, frames, certified.base_index, group.start_offset,
                                    group.end_offset_exclusive))
                  : TRY(frames_into(open, source, frames, certified.base_index));
  } else {
    const std::string partial = artifact::temporary_path_for(output);
    written = TRY(removing_on_failure(partial, [&]() -> Result<WrittenOutput> {
      WrittenOutput w =
          selection.include_inter_frame_bytes
              ? TRY(write_group_extent(source, frames, certified.base_index, group.start_offset,
                                       group.end_offset_exclusive, partial, system))
              : TRY(write_validated_frames(source, frames, certified.base_index, partial, system));
      if (w.bytes_written != certified.expected_output_bytes)
        return Error("written frame bytes do not match the catalog total", ErrorKind::invalid_data);
      return w;
    }));
    TRY(publish_by_link(partial, output, kFramePackLabel, false, system));
  }

  if (certified.selected_positions) {
    const auto& positions = *certified.selected_positions;
    for (size_t i = 0; i < written.frames.size() && i < positions.size(); ++i)
      written.frames[i].source_candidate_index = group.first_candidate_index + positions[i];
  }
  return written;
}

std::vector<source::ByteRange> frame_pack_reads(const CatalogGroupInput& group, const CertifiedGroup& certified,
                                                const Selection& selection) {
  if (selection.include_inter_frame_bytes) return {{group.start_offset, group.end_offset_exclusive}};
  std::vector<source::ByteRange> reads;
  for (const braw::FrameCandidate& frame : certified.revalidation.candidates)
    if (frame.validated && frame.sample_offset && frame.candidate_end)
      reads.push_back({*frame.sample_offset, *frame.candidate_end});
  return reads;
}

Result<std::optional<uint64_t>> next_frame_offset(const source::ReadAt& source,
                                                  const CertifiedGroup& certified) {
  if (!certified.next_frame_marker) return std::optional<uint64_t>();
  const uint64_t marker = *certified.next_frame_marker;
  braw::FrameScanReport next = TRY(braw::validate_frame_markers(source, {&marker, 1}, false));
  if (next.candidates.size() == 1 && next.candidates[0].validated && next.candidates[0].sample_offset)
    return std::optional<uint64_t>(*next.candidates[0].sample_offset);
  return std::optional<uint64_t>();
}

Result<ExtractedSound> write_gaps(const source::ReadAt& source, std::span<const ExtractedFrame> frames,
                                  std::optional<uint64_t> next_frame, const std::string& sound_path,
                                  uint64_t max_sound_bytes, const OutputSystem& system,
                                  ExistingOutput* existing) {
  if (!valid_utf8_file_name(sound_path))
    return Error("sound output filename is not valid UTF-8", ErrorKind::invalid_input);
  const std::string partial = artifact::temporary_path_for(sound_path);
  const OutputOpener open = existing ? proving(*existing, kSoundLabel) : new_partial(partial, kSoundLabel, system);

  const auto copy_gaps = [&]() -> Result<ExtractedSound> {
    const std::unique_ptr<OutputFile> made = TRY(open());
    OutputFile& file = *made;
    ExtractedSound s;
    std::vector<output::Writer::Stretch> stretches;
    uint64_t planned = 0;  // at most max_sound_bytes
    for (size_t k = 0; k < frames.size(); ++k) {
      uint64_t end = 0;
      if (__builtin_add_overflow(frames[k].source_offset, frames[k].length_bytes, &end))
        return Error("frame end overflow", ErrorKind::overflow);
      std::optional<uint64_t> next_start =
          k + 1 < frames.size() ? std::optional<uint64_t>(frames[k + 1].source_offset) : next_frame;
      if (!next_start || *next_start < end) continue;
      const uint64_t gap = *next_start - end;
      if (gap < kMinSoundGapBytes || gap > kMaxSoundGapBytes) continue;
      const uint64_t remaining = max_sound_bytes > planned ? max_sound_bytes - planned : 0;
      if (gap > remaining) {
        ++s.gaps_left_out;
        continue;
      }
      s.gaps.push_back(SoundGap{k, end, gap, planned});
      stretches.push_back({end, gap});
      planned += gap;
    }
    TRY(file.copy(source, stretches, "sound output size overflow"));
    platform::UniqueFd lock;
    const output::Written written = TRY(file.finish(lock));
    s.size_bytes = written.bytes;
    s.sha256 = written.sha256;
    return s;
  };
  ExtractedSound sound = existing ? TRY(copy_gaps()) : TRY(removing_on_failure(partial, copy_gaps));
  if (!existing)
    TRY_CTX(publish_by_link(partial, sound_path, kSoundLabel, true, system),
            "sound output could not be published as a new file");
  sound.path = sound_path;
  return sound;
}

}  // namespace extract
