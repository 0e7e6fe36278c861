// The arithmetic around the writer: timecode text and fields, and the sound placed beside
// frames whose index is lost.
#include <array>
#include <cstdio>
#include <map>

#include "engine/quicktime/prores_rebuild.h"

namespace prores_rebuild {

std::string Timecode::shows() const {
  // Unsigned 32-bit arithmetic throughout, divisions rounded down.
  const uint32_t r = std::max<uint32_t>(rate, 1);
  uint32_t x = 0;
  char separator = ':';
  if (drop) {
    separator = ';';
    const uint32_t e = rate / 30;  // labels skipped per minute, halved
    const uint32_t day = uint32_t{rate} * 86'400 - e * 2'592;
    x = frames % (day == 0 ? 1 : day);
    const uint32_t ten_minutes = r * 600 - e * 18;
    const uint32_t h = x % ten_minutes;
    const uint32_t a = h < r * 60 ? 0 : (h - r * 60) / (r * 60 - 2 * e) + 1;
    x += 2 * e * (9 * (x / ten_minutes) + a);
  } else {
    x = frames % (rate == 0 ? 1 : uint32_t{rate} * 86'400);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u%c%02u", x / r / 3'600, (x / r / 60) % 60, (x / r) % 60,
                separator, x % r);
  return text;
}

std::optional<Timecode> Timecode::shown_as(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t frames,
                                           uint8_t rate, bool drop) {
  if (rate == 0 || hours > 23 || minutes > 59 || seconds > 59 || frames >= rate) return std::nullopt;
  uint32_t k = 0;
  if (drop) {
    if (rate % 30 != 0) return std::nullopt;
    k = 2 * (rate / 30);
    // The first labels of every minute but each tenth do not exist.
    if (seconds == 0 && minutes % 10 != 0 && frames < k) return std::nullopt;
  }
  const uint32_t m = hours * 60 + minutes;
  const uint32_t count = frames + uint32_t{rate} * (m * 60 + seconds) - k * (m - m / 10);
  return Timecode{count, rate, drop};
}

std::optional<PiecesBeside> pieces_beside(std::span<const std::optional<FoundSound>> entries) {
  // Count per length; the most common wins, the larger among equals.
  using Tally = std::map<uint64_t, uint64_t>;
  const auto most_common = [](const Tally& tally) {
    uint64_t best = 0, count = 0;
    for (const auto& [length, n] : tally)  // ascending lengths: `>=` takes the larger of equals
      if (n >= count) best = length, count = n;
    return best;
  };
  std::array<Tally, 5> phases;
  Tally overall;
  for (size_t k = 0; k < entries.size(); ++k) {
    if (!entries[k]) continue;
    ++phases[k % 5][entries[k]->length];
    ++overall[entries[k]->length];
  }
  if (overall.empty()) return std::nullopt;
  const uint64_t usual = most_common(overall);
  std::array<uint64_t, 5> phase_length;
  for (size_t p = 0; p < 5; ++p) phase_length[p] = phases[p].empty() ? usual : most_common(phases[p]);

  PiecesBeside out;
  out.pieces.reserve(entries.size());
  for (size_t k = 0; k < entries.size(); ++k) {
    if (entries[k]) {
      out.pieces.push_back(Piece::source(entries[k]->offset, entries[k]->length));
      out.bytes += entries[k]->length;
    } else {
      out.pieces.push_back(Piece::zeros(phase_length[k % 5]));
      out.bytes += phase_length[k % 5];
      out.silence += phase_length[k % 5];
    }
  }
  return out;
}

}  // namespace prores_rebuild
