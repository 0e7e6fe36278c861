// Placing the planned samples and their sound, and writing the recording in one pass.
#include <utility>

#include "engine/quicktime/prores_rebuild.h"

namespace prores_rebuild {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

constexpr uint64_t k2to32 = uint64_t{1} << 32;

Error too_large() { return Error("the rebuilt recording is larger than a file can be", ErrorKind::overflow); }

Result<uint64_t> pieces_length(std::span<const Piece> pieces) {
  uint64_t total = 0;
  for (const Piece& p : pieces)
    if (__builtin_add_overflow(total, p.length(), &total)) return too_large();
  return total;
}

}  // namespace

std::array<uint8_t, 16> media_data_header(uint64_t media_bytes) {
  std::array<uint8_t, 16> h{};
  const auto put32 = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) h[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
  };
  const auto put_type = [&](size_t at, const char* t) {
    for (int k = 0; k < 4; ++k) h[at + k] = static_cast<uint8_t>(t[k]);
  };
  if (media_bytes < k2to32 - 8) {
    put32(0, 8);
    put_type(4, "wide");
    put32(8, static_cast<uint32_t>(media_bytes + 8));
    put_type(12, "mdat");
  } else {
    put32(0, 1);
    put_type(4, "mdat");
    const uint64_t size = media_bytes + 16;
    put32(8, static_cast<uint32_t>(size >> 32));
    put32(12, static_cast<uint32_t>(size));
  }
  return h;
}

uint64_t Piece::length() const {
  if (const auto* s = std::get_if<Source>(&value)) return s->length;
  if (const auto* b = std::get_if<Bytes>(&value)) return b->bytes.size();
  return std::get<Zeros>(value).length;
}

Status resolve_shown_again(std::span<const PlannedSample> samples, std::span<TableEntry> table) {
  const size_t n = samples.size();
  if (n == 0) return common::ok();
  if (samples[0].pieces.empty() && !samples[0].shown_as)
    return Error("the recording cannot begin with a repeated frame", ErrorKind::invalid_input);
  const auto not_there = [] { return Error("a frame is shown as one that is not there", ErrorKind::invalid_input); };

  // A sample with pieces is stored and keeps its own entry; any other follows its chain (its
  // `shown_as`, else the sample before it) to a stored sample. Each sample is walked once:
  // a chain stops at the first sample already resolved, and a sample met twice in one walk
  // is a loop.
  enum : uint8_t { open, walking, done };
  std::vector<uint8_t> state(n, open);
  std::vector<size_t> walk;
  for (size_t k = 0; k < n; ++k) {
    size_t at = k;
    while (state[at] == open && samples[at].pieces.empty()) {
      state[at] = walking;
      walk.push_back(at);
      if (samples[at].shown_as) {
        if (*samples[at].shown_as >= n) return not_there();
        at = static_cast<size_t>(*samples[at].shown_as);
      } else {
        if (at == 0) return not_there();  // ruled out by the first check
        at = at - 1;
      }
    }
    if (state[at] == walking) return not_there();
    state[at] = done;
    for (size_t w : walk) {
      table[w] = table[at];
      state[w] = done;
    }
    walk.clear();
  }
  return common::ok();
}

Status write_piece(Hashing& hashing, const source::ReadAt& source, const Piece& piece) {
  if (const auto* s = std::get_if<Piece::Source>(&piece.value)) return hashing.queue_copy(source, s->offset, s->length);
  if (const auto* b = std::get_if<Piece::Bytes>(&piece.value)) return hashing.write_all(b->bytes);
  return hashing.write_zeros(std::get<Piece::Zeros>(piece.value).length);
}

Result<Written> write_recording_with_sound(const source::ReadAt& source, std::span<const PlannedSample> samples,
                                           const WrittenVideo& video, std::span<const SoundTrack> sounds,
                                           std::optional<uint64_t> limit, output::Sink& sink,
                                           const Progress& progress) {
  // Place every sample and the sound after it.
  std::vector<TableEntry> table(samples.size());
  std::vector<SoundChunks> chunk_lists(sounds.size());
  for (size_t j = 0; j < sounds.size(); ++j)
    chunk_lists[j] = {sounds[j].rate, sounds[j].channels, sounds[j].bits, {}};
  uint64_t p = kMediaStart;
  for (size_t k = 0; k < samples.size(); ++k) {
    const PlannedSample& sample = samples[k];
    if (!sample.pieces.empty()) {
      if (sample.size >= k2to32) return Error("a frame is larger than an index can state", ErrorKind::invalid_input);
      table[k] = {p, static_cast<uint32_t>(sample.size)};
      if (__builtin_add_overflow(p, sample.size, &p)) return too_large();
    }
    for (size_t j = 0; j < sounds.size(); ++j) {
      if (k >= sounds[j].chunks.size()) continue;
      const uint64_t length = TRY(pieces_length(sounds[j].chunks[k]));
      if (length == 0) continue;
      const uint64_t moment = uint64_t{sounds[j].channels} * ((uint64_t{sounds[j].bits} + 7) / 8);
      if (moment == 0 || length % moment != 0)
        return Error("a chunk of sound does not hold whole moments", ErrorKind::invalid_input);
      if (length / moment >= k2to32)
        return Error("a chunk of sound is larger than an index can state", ErrorKind::invalid_input);
      chunk_lists[j].chunks.push_back({p, static_cast<uint32_t>(length / moment)});
      if (__builtin_add_overflow(p, length, &p)) return too_large();
    }
  }
  TRY(resolve_shown_again(samples, table));

  // The timecode's one sample closes the media.
  const bool with_timecode = timecode_ratio(video).has_value();
  const uint64_t timecode_offset = p;
  const Bytes moov = TRY(movie_atom_with_sound(video, table, chunk_lists, with_timecode, timecode_offset));
  table = {};
  chunk_lists = {};
  uint64_t media_end = 0, total = 0;
  if (__builtin_add_overflow(p, with_timecode ? 4 : 0, &media_end) ||
      __builtin_add_overflow(media_end, uint64_t{moov.size()}, &total))
    return too_large();
  const uint64_t media_bytes = media_end - kMediaStart;
  TRY(crm_rebuild::check_ceiling(total, limit));

  Hashing hashing(sink, total);
  TRY(hashing.write_all(std::span<const uint8_t>(kFileType)));
  TRY(hashing.write_all(media_data_header(media_bytes)));
  // The frames are queued and copied a batch at a time, reading ahead of the writing and
  // hashing on threads of their own; sound and held bytes between them end a batch.
  const auto put = [&](const Piece& piece) { return write_piece(hashing, source, piece); };
  for (size_t k = 0; k < samples.size(); ++k) {
    for (const Piece& piece : samples[k].pieces) TRY(put(piece));
    for (const SoundTrack& sound : sounds)
      if (k < sound.chunks.size())
        for (const Piece& piece : sound.chunks[k]) TRY(put(piece));
    // Bytes written and those waiting to be copied.
    if (progress) progress(hashing.written() + hashing.queued(), total);
  }
  if (with_timecode) {
    const uint32_t f = video.timecode->frames;
    const uint8_t sample[4] = {static_cast<uint8_t>(f >> 24), static_cast<uint8_t>(f >> 16),
                               static_cast<uint8_t>(f >> 8), static_cast<uint8_t>(f)};
    TRY(hashing.write_all(std::span<const uint8_t>(sample)));
  }
  TRY(hashing.write_all(moov));
  const output::Written written = TRY(hashing.finish());
  if (progress) progress(total, total);
  return Written{written.sha256, written.bytes};
}

}  // namespace prores_rebuild

JSON_RECORD_INSTANTIATE(prores_rebuild::OtherTrack)
