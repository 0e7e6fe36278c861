// The rate a prepared recording plays at, and every length of a recording shown to the user.
//
// The scan reads a recording's sensor rate as frames a second (a double made of the camera's
// own numerator and denominator); a piece of it plays at that rate as an exact fraction, so a
// recording made at 24000/1001 comes back at 24000/1001 and not at a rounded 24 or a guessed 50.
// Lengths are worked out here only, from frames and that fraction in whole numbers, so that the
// waiting row, the prepared piece and the preview sheet of one recording never disagree.
#pragma once

#include <cstdint>
#include <optional>

namespace app {

struct RecordingRate {
  int64_t numerator = 0;    // frames a second = numerator / denominator
  int64_t denominator = 1;
  friend bool operator==(const RecordingRate&, const RecordingRate&) = default;

  // The rate a recording plays at when its own rate is not known.
  static constexpr int64_t unknownRate = 50;

  // 1 ≤ denominator ≤ 100,000, numerator ≤ 1,000,000 and 1 to 240 frames a second, exactly.
  bool valid() const;
  // Equal as fractions (24/1 and 48/2 are the same rate); false when either is not valid.
  bool sameAs(const RecordingRate& other) const;
  // numerator / denominator, for texts and receipts only.
  double framesPerSecond() const;

  // The sensor rate as a fraction: the simplest one with a denominator up to 1001 that gives
  // back the same double (23.976023976… is 24000/1001), else the rate to a thousandth of a
  // frame. Nothing when the rate is absent, not finite or outside 1 to 240 frames a second.
  static std::optional<RecordingRate> ofSensor(std::optional<double> framesPerSecond);
  // As ofSensor, with 50 frames a second where the recording's own rate is not known.
  static RecordingRate playing(std::optional<double> framesPerSecond);
};

namespace recording_length {

enum class Rounding { up, nearest };

// frames × denominator ÷ numerator seconds, counted in units of 1/perSecond s and rounded as
// asked (nearest: halves up); 0 for no frames; INT64_MAX when beyond it. A numerator below 1
// counts as 1 and a denominator below 0 as 0. Worked out in 128 bits.
int64_t units(int64_t frames, RecordingRate rate, int64_t perSecond, Rounding rounding);

// The length in milliseconds, rounded up: what the lists and the recovery bar show.
inline int64_t milliseconds(int64_t frames, RecordingRate rate) {
  return units(frames, rate, 1000, Rounding::up);
}

}  // namespace recording_length

}  // namespace app
