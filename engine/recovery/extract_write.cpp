// The frame pack and sound writers. Every byte is read from the source once, into a small
// ring of buffers that a reader keeps full ahead of the writes; the file's digest and the
// frames' own digests are taken from the same buffers on threads of their own, so the copy
// runs at the speed of its slowest step rather than of all of them in turn. The written file is
// never read back.
#include <errno.h>
#include <unistd.h>

#include "engine/sources/artifact.h"
#include "engine/sources/chunk_pipeline.h"
#include "engine/recovery/extract.h"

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

// One output being written: its descriptor, the bytes written and the running digest.
struct OutputFile {
  platform::UniqueFd fd;
  common::Sha256 digest;
  uint64_t written = 0;
};

// Chunk buffers of a copy: one being written, one being hashed, one being read ahead.
constexpr size_t kCopyBuffers = 3;

// Copies `segments` of the source, in order, to the end of the file: one reader keeps the
// buffers full ahead of the writes, and the file's digest and, when asked, each segment's own
// digest (or those of `stretches` within a single segment) run on threads of their own. Every
// byte is read once; the written file is never read back.
Result<std::vector<std::string>> copy_segments(const source::ReadAt& source, OutputFile& file,
                                               std::vector<chunk_pipeline::Segment> segments,
                                               bool segment_digests, std::optional<StretchDigests> stretches,
                                               std::string_view overflow_message) {
  uint64_t after = file.written;
  for (const auto& segment : segments)
    if (__builtin_add_overflow(after, segment.length, &after))
      return Error(std::string(overflow_message), ErrorKind::overflow);

  std::vector<std::string> own(segment_digests ? segments.size() : 0);
  static const uint8_t kNothing[1] = {0};
  const std::string empty_digest = hex_digest(common::sha256(kNothing, 0));
  std::vector<chunk_pipeline::Stage> stages;
  stages.push_back({[&](const chunk_pipeline::Chunk& chunk) {
                      const auto bytes = chunk.fresh();
                      file.digest.update(bytes.data(), bytes.size());
                    },
                    "the hash of the output"});
  size_t segment = 0;
  uint64_t segment_done = 0;
  common::Sha256 segment_hash;
  if (segment_digests) {
    stages.push_back({[&](const chunk_pipeline::Chunk& chunk) {
                        // Chunks never cross a segment's end; empty segments yield no chunk.
                        while (segments[segment].length == 0) own[segment++] = empty_digest;
                        const auto bytes = chunk.fresh();
                        segment_hash.update(bytes.data(), bytes.size());
                        segment_done += bytes.size();
                        if (segment_done == segments[segment].length) {
                          own[segment++] = hex_digest(segment_hash.finish());
                          segment_hash = common::Sha256();
                          segment_done = 0;
                        }
                      },
                      "the hash of a frame"});
  } else if (stretches) {
    stages.push_back({[&](const chunk_pipeline::Chunk& chunk) { stretches->feed(chunk.offset, chunk.fresh()); },
                      "the hash of a frame"});
  }
  chunk_pipeline::Settings settings;
  settings.segments = segments;
  settings.chunk_bytes = kCopyBufferBytes;
  settings.buffers = kCopyBuffers;
  {
    chunk_pipeline::Pipeline pipeline(source, std::move(settings), std::move(stages));
    while (const chunk_pipeline::Chunk* chunk = pipeline.next()) {
      if (!chunk->read_status.ok()) return Error(chunk->read_status.error());
      const auto bytes = chunk->fresh();
      TRY(artifact::write_all(file.fd.get(),
                              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
      pipeline.finish_stages(*chunk);
      pipeline.release(*chunk);
    }
  }
  for (; segment < own.size(); ++segment) own[segment] = empty_digest;
  file.written = after;
  if (stretches) return stretches->finish();
  return own;
}

Result<OutputFile> create_output(const std::string& path, const OutputSystem& system) {
  OutputFile out;
  out.fd = TRY(system.fs->create_exclusive(path));
  return out;
}

Status finish_output(OutputFile& file, const OutputSystem& system) {
  TRY(system.fs->full_flush(file.fd.get()));
  if (file.fd.close() != 0) return Error::from_errno(errno);
  return common::ok();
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
      digests_[i] = hex_digest(hashes_[i].finish());
      done_[i] = true;
      active_[k] = active_.back();
      active_.pop_back();
    } else {
      ++k;
    }
  }
}

std::vector<std::string> StretchDigests::finish() {
  for (size_t i = 0; i < stretches_.size(); ++i)
    if (!done_[i]) digests_[i] = hex_digest(hashes_[i].finish());
  return std::move(digests_);
}


Result<WrittenOutput> write_validated_frames(const source::ReadAt& source,
                                             std::span<const braw::FrameCandidate> frames,
                                             uint64_t base_index, const std::string& path,
                                             const OutputSystem& system) {
  OutputFile file = TRY(create_output(path, system));
  WrittenOutput out;
  std::vector<chunk_pipeline::Segment> segments;
  uint64_t output_offset = 0;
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
    record.output_offset = output_offset;
    if (__builtin_add_overflow(output_offset, record.length_bytes, &output_offset))
      return Error("frame-pack output size overflow", ErrorKind::overflow);
    segments.push_back({start, record.length_bytes});
    out.frames.push_back(std::move(record));
  }
  const std::vector<std::string> own =
      TRY(copy_segments(source, file, std::move(segments), true, std::nullopt, "frame-pack output size overflow"));
  for (size_t i = 0; i < out.frames.size(); ++i) out.frames[i].sha256 = own[i];
  TRY(finish_output(file, system));
  out.sha256 = hex_digest(file.digest.finish());
  out.bytes_written = file.written;
  return out;
}

Result<WrittenOutput> write_group_extent(const source::ReadAt& source,
                                         std::span<const braw::FrameCandidate> frames,
                                         uint64_t base_index, uint64_t start, uint64_t end,
                                         const std::string& path, const OutputSystem& system) {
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

  OutputFile file = TRY(create_output(path, system));
  // The frames' digests come from the source's bytes as they are copied, never from the
  // written file; frames out of order (never from a scan, whose candidates ascend) are read
  // again one by one.
  std::optional<StretchDigests> digests;
  if (ascending) digests.emplace(std::move(stretches));
  std::vector<chunk_pipeline::Segment> extent;
  if (end > start) extent.push_back({start, end - start});
  std::vector<std::string> own =
      TRY(copy_segments(source, file, std::move(extent), false, std::move(digests), "frame-pack output size overflow"));
  TRY(finish_output(file, system));
  if (!ascending) {
    own.clear();
    for (const ExtractedFrame& record : out.frames) {
      common::Sha256 hash;
      std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(record.length_bytes, kCopyBufferBytes)));
      for (uint64_t done = 0; done < record.length_bytes;) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(record.length_bytes - done, buffer.size()));
        TRY(source.read_exact_at(record.source_offset + done, std::span<uint8_t>(buffer.data(), piece)));
        hash.update(buffer.data(), piece);
        done += piece;
      }
      own.push_back(hex_digest(hash.finish()));
    }
  }
  for (size_t i = 0; i < out.frames.size(); ++i) out.frames[i].sha256 = own[i];
  out.sha256 = hex_digest(file.digest.finish());
  out.bytes_written = end - start;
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
    OutputFile file = TRY(create_output(partial, system));
    ExtractedSound s;
    std::vector<chunk_pipeline::Segment> segments;
    uint64_t written = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
      uint64_t end = 0;
      if (__builtin_add_overflow(frames[k].source_offset, frames[k].length_bytes, &end))
        return Error("frame end overflow", ErrorKind::overflow);
      std::optional<uint64_t> next_start =
          k + 1 < frames.size() ? std::optional<uint64_t>(frames[k + 1].source_offset) : next_frame;
      if (!next_start || *next_start < end) continue;
      const uint64_t gap = *next_start - end;
      if (gap < kMinSoundGapBytes || gap > kMaxSoundGapBytes) continue;
      const uint64_t remaining = max_sound_bytes > written ? max_sound_bytes - written : 0;
      if (gap > remaining) {
        ++s.gaps_left_out;
        continue;
      }
      s.gaps.push_back(SoundGap{k, end, gap, written});
      segments.push_back({end, gap});
      written += gap;  // at most max_sound_bytes
    }
    TRY(copy_segments(source, file, std::move(segments), false, std::nullopt, "sound output size overflow"));
    TRY(finish_output(file, system));
    s.size_bytes = file.written;
    s.sha256 = hex_digest(file.digest.finish());
    return s;
  }));

  TRY_CTX(publish_by_link(partial, sound_path, kSoundLabel, true, system),
          "sound output could not be published as a new file");
  sound.path = sound_path;
  return sound;
}

}  // namespace extract
