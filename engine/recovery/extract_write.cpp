// The frame pack and sound writers. Every byte goes from the source through one buffer into
// the file and into the digests on its way; the written file is never read back. An output
// that an earlier run of the same extraction published is proved instead: the same bytes come
// from the source and are compared with the file's.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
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
// existing output): its descriptor, the hashed writer over it and the copy buffer of 8 MiB.
struct OutputFile {
  platform::UniqueFd fd;
  std::string path;
  std::string_view label;
  bool proving = false;
  std::unique_ptr<output::Sink> sink;
  output::Writer writer;
  std::vector<uint8_t> buffer;  // zeroed once, reused for every piece

  OutputFile(platform::UniqueFd created, std::string at, std::string_view what, platform::FileSystem& fs)
      : fd(std::move(created)),
        path(std::move(at)),
        label(what),
        sink(std::make_unique<output::FileSink>(fd.get(), 0, fs)),
        writer(*sink, {.write_context = "writing " + std::string(label) + " " + shown(path)}),
        buffer(output::kCopyBufferBytes, 0) {}
  // Proves `existing` instead of writing.
  OutputFile(ExistingOutput& existing, std::string_view what)
      : fd(std::move(existing.fd)),
        path(existing.path),
        label(what),
        proving(true),
        sink(std::make_unique<ComparingSink>(fd.get(), label, path)),
        writer(*sink),
        buffer(output::kCopyBufferBytes, 0) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  uint64_t written() const { return writer.written(); }

  // Copies `length` bytes at `offset` of the source to the end of the file, feeding the file's
  // digest and, when given, the digest of the stretch.
  Status copy(const source::ReadAt& source, uint64_t offset, uint64_t length,
              common::Sha256* stretch, std::string_view overflow_message) {
    uint64_t after = 0;
    if (__builtin_add_overflow(writer.written(), length, &after))
      return Error(std::string(overflow_message), ErrorKind::overflow);
    return writer.copy(source, offset, length, buffer, stretch);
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

// Creates the partial file at `path`, locked while the run lasts.
Result<platform::UniqueFd> create_partial(const std::string& path, std::string_view label, const OutputSystem& system) {
  return artifact::create_locked_temporary(path, *system.fs)
      .context("cannot create " + std::string(label) + " temporary file " + shown(path));
}

Result<WrittenOutput> frames_into(OutputFile& file, const source::ReadAt& source,
                                  std::span<const braw::FrameCandidate> frames, uint64_t base_index) {
  WrittenOutput out;
  for (size_t j = 0; j < frames.size(); ++j) {
    const braw::FrameCandidate& frame = frames[j];
    if (!frame.validated) continue;
    if (!frame.sample_offset) return Error("valid frame has no offset", ErrorKind::invalid_data);
    if (!frame.candidate_end) return Error("valid frame has no end", ErrorKind::invalid_data);
    const uint64_t start = *frame.sample_offset;
    if (*frame.candidate_end < start) return Error("valid frame has no end", ErrorKind::invalid_data);
    ExtractedFrame record;
    record.source_candidate_index = base_index + j;
    record.bmdf_marker_offset = frame.bmdf_marker_offset;
    record.source_offset = start;
    record.length_bytes = *frame.candidate_end - start;
    record.output_offset = file.written();
    common::Sha256 own;
    TRY(file.copy(source, start, record.length_bytes, &own, "frame-pack output size overflow"));
    record.sha256 = hex_digest(own.finish());
    out.frames.push_back(std::move(record));
  }
  const output::Written written = TRY(file.finish(out.lock));
  out.sha256 = written.sha256;
  out.bytes_written = written.bytes;
  return out;
}

Result<WrittenOutput> extent_into(OutputFile& file, const source::ReadAt& source,
                                  std::span<const braw::FrameCandidate> frames, uint64_t base_index,
                                  uint64_t start, uint64_t end) {
  if (end < start) return Error("group extent is reversed", ErrorKind::invalid_data);
  WrittenOutput out;
  TRY(file.copy(source, start, end - start, nullptr, "frame-pack output size overflow"));
  const output::Written written = TRY(file.finish(out.lock));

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
    // The frame's digest comes from the source again, never from the written file.
    common::Sha256 own;
    uint64_t done = 0;
    while (done < record.length_bytes) {
      const size_t piece =
          static_cast<size_t>(std::min<uint64_t>(record.length_bytes - done, file.buffer.size()));
      const std::span<uint8_t> bytes(file.buffer.data(), piece);
      TRY(source.read_exact_at(frame_start + done, bytes));
      own.update(bytes.data(), piece);
      done += piece;
    }
    record.sha256 = hex_digest(own.finish());
    out.frames.push_back(std::move(record));
  }
  out.sha256 = written.sha256;
  out.bytes_written = written.bytes;
  return out;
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
  OutputFile file(TRY(create_partial(path, kFramePackLabel, system)), path, kFramePackLabel, *system.fs);
  return frames_into(file, source, frames, base_index);
}

Result<WrittenOutput> write_group_extent(const source::ReadAt& source,
                                         std::span<const braw::FrameCandidate> frames,
                                         uint64_t base_index, uint64_t start, uint64_t end,
                                         const std::string& path, const OutputSystem& system) {
  if (end < start) return Error("group extent is reversed", ErrorKind::invalid_data);
  OutputFile file(TRY(create_partial(path, kFramePackLabel, system)), path, kFramePackLabel, *system.fs);
  return extent_into(file, source, frames, base_index, start, end);
}

Status publish_by_link(const std::string& partial, const std::string& final_path,
                       std::string_view label, bool keep_if_partial_stays,
                       const OutputSystem& system) {
  if (link_of(system, partial, final_path) != 0) {
    const int errnum = errno;
    if (hard_links_unsupported(errnum))
      return artifact::publish_create_new(partial, final_path, label, *system.fs);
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
    OutputFile file(*existing, kFramePackLabel);
    written = selection.include_inter_frame_bytes
                  ? TRY(extent_into(file, source, frames, certified.base_index, group.start_offset,
                                    group.end_offset_exclusive))
                  : TRY(frames_into(file, source, frames, certified.base_index));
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

  const auto copy_gaps = [&]() -> Result<ExtractedSound> {
    std::unique_ptr<OutputFile> made =
        existing ? std::make_unique<OutputFile>(*existing, kSoundLabel)
                 : std::make_unique<OutputFile>(TRY(create_partial(partial, kSoundLabel, system)), partial,
                                                kSoundLabel, *system.fs);
    OutputFile& file = *made;
    ExtractedSound s;
    for (size_t k = 0; k < frames.size(); ++k) {
      uint64_t end = 0;
      if (__builtin_add_overflow(frames[k].source_offset, frames[k].length_bytes, &end))
        return Error("frame end overflow", ErrorKind::overflow);
      std::optional<uint64_t> next_start =
          k + 1 < frames.size() ? std::optional<uint64_t>(frames[k + 1].source_offset) : next_frame;
      if (!next_start || *next_start < end) continue;
      const uint64_t gap = *next_start - end;
      if (gap < kMinSoundGapBytes || gap > kMaxSoundGapBytes) continue;
      const uint64_t remaining =
          max_sound_bytes > file.written() ? max_sound_bytes - file.written() : 0;
      if (gap > remaining) {
        ++s.gaps_left_out;
        continue;
      }
      s.gaps.push_back(SoundGap{k, end, gap, file.written()});
      TRY(file.copy(source, end, gap, nullptr, "sound output size overflow"));
    }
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
