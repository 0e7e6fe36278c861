// The frame pack and sound writers. Every byte goes from the source through one buffer into
// the file and into the digests on its way; the written file is never read back.
#include <errno.h>
#include <unistd.h>

#include "engine/output/writer.h"
#include "engine/recovery/extract.h"
#include "engine/sources/artifact.h"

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

bool valid_utf8_name(const std::string& path) {
  const std::string name = file_name_of(path);
  return json::lossy_utf8(name) == name;
}

// One output being written: its descriptor, the hashed writer over it and the copy buffer of
// 8 MiB. Bytes go straight to the file, unbuffered.
struct OutputFile {
  platform::UniqueFd fd;
  output::FileSink sink;
  output::Writer writer;
  std::vector<uint8_t> buffer;  // zeroed once, reused for every piece

  OutputFile(platform::UniqueFd created, platform::FileSystem& fs)
      : fd(std::move(created)),
        sink(fd.get(), 0, fs),
        writer(sink),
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

  // Flushes the file to stable storage and closes it.
  Result<output::Written> finish() {
    output::Written written = TRY(writer.finish());
    if (fd.close() != 0) return Error::from_errno(errno);
    return written;
  }
};

// Runs `write` on the partial file at `path`; any failure removes it.
template <typename F>
auto removing_on_failure(const std::string& path, F&& write) -> decltype(write()) {
  auto result = write();
  if (!result.ok()) ::unlink(path.c_str());
  return result;
}

}  // namespace

std::string hex_digest(const common::Sha256Digest& digest) { return common::to_hex(digest); }

Result<WrittenOutput> write_validated_frames(const source::ReadAt& source,
                                             std::span<const braw::FrameCandidate> frames,
                                             uint64_t base_index, const std::string& path,
                                             const OutputSystem& system) {
  OutputFile file(TRY(system.fs->create_exclusive(path)), *system.fs);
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
  const output::Written written = TRY(file.finish());
  out.sha256 = written.sha256;
  out.bytes_written = written.bytes;
  return out;
}

Result<WrittenOutput> write_group_extent(const source::ReadAt& source,
                                         std::span<const braw::FrameCandidate> frames,
                                         uint64_t base_index, uint64_t start, uint64_t end,
                                         const std::string& path, const OutputSystem& system) {
  if (end < start) return Error("group extent is reversed", ErrorKind::invalid_data);
  OutputFile file(TRY(system.fs->create_exclusive(path)), *system.fs);
  TRY(file.copy(source, start, end - start, nullptr, "frame-pack output size overflow"));
  const output::Written written = TRY(file.finish());

  WrittenOutput out;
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

Status publish_by_link(const std::string& partial, const std::string& final_path,
                       std::string_view label, bool keep_if_partial_stays,
                       const OutputSystem& system) {
  if (link_of(system, partial, final_path) != 0) {
    const int errnum = errno;
    if (hard_links_unsupported(errnum))
      return artifact::publish_create_new(partial, final_path, label, *system.fs);
    ::unlink(partial.c_str());
    return Error::from_errno(errnum);
  }
  if (::unlink(partial.c_str()) != 0 && !keep_if_partial_stays) {
    const int errnum = errno;
    ::unlink(final_path.c_str());
    return Error::from_errno(errnum);
  }
  return common::ok();
}

Result<WrittenOutput> write_frame_pack(const source::ReadAt& source, const CatalogGroupInput& group,
                                       const CertifiedGroup& certified, const Selection& selection,
                                       const std::string& output, const OutputSystem& system) {
  if (!valid_utf8_name(output))
    return Error("frame-pack filename is not valid UTF-8", ErrorKind::invalid_input);
  const std::string partial = artifact::temporary_path_for(output);
  const auto& frames = certified.revalidation.candidates;

  WrittenOutput written = TRY(removing_on_failure(partial, [&]() -> Result<WrittenOutput> {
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
                                  uint64_t max_sound_bytes, const OutputSystem& system) {
  if (!valid_utf8_name(sound_path))
    return Error("sound output filename is not valid UTF-8", ErrorKind::invalid_input);
  const std::string partial = artifact::temporary_path_for(sound_path);

  ExtractedSound sound = TRY(removing_on_failure(partial, [&]() -> Result<ExtractedSound> {
    OutputFile file(TRY(system.fs->create_exclusive(partial)), *system.fs);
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
    const output::Written written = TRY(file.finish());
    s.size_bytes = written.bytes;
    s.sha256 = written.sha256;
    return s;
  }));

  TRY_CTX(publish_by_link(partial, sound_path, kSoundLabel, true, system),
          "sound output could not be published as a new file");
  sound.path = sound_path;
  return sound;
}

}  // namespace extract
