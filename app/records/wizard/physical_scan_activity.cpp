/*
 * Turns status replies into a smoothed read rate and answers questions from it. observe() keeps
 * one sample (time, bytes and phase) and is the only function here that changes state; the rate,
 * time left and reading are worked out from that sample at the moment asked. A status has to be
 * observed before it is asked about, since the time left and the reading are given only for the
 * phase observed last. Labels and durations use no sample.
 */
#include "app/records/wizard/physical_scan_activity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace app {

namespace {

// Negative when the wall clock was set back between the two dates. Callers clamp that to 0 or let
// it fail their minimum.
double secondsBetween(PhysicalScanActivity::Date from, PhysicalScanActivity::Date to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

void PhysicalScanActivity::observe(const Status& status, Date now) {
  if (!firstSeen) firstSeen = now;
  const uint64_t completed = status.phaseCompletedBytes;
  // Byte counts of different phases cannot be compared, so the old rate goes too. The first reply
  // of all also takes this path.
  if (!lastPhase || *lastPhase != status.phase) {
    bytesPerSecond.reset();
    lastPhase = status.phase;
    lastSampleDate = now;
    lastSampleBytes = completed;
    return;
  }
  if (!lastSampleDate || !lastSampleBytes) {
    lastSampleDate = now;
    lastSampleBytes = completed;
    return;
  }
  // Subtracting the larger old count below would wrap around, as both are unsigned.
  if (completed < *lastSampleBytes) {
    bytesPerSecond.reset();
    lastSampleDate = now;
    lastSampleBytes = completed;
    return;
  }
  const double elapsed = secondsBetween(*lastSampleDate, now);
  // The old sample stays in place: 30 MB after 1 s is passed over, and 80 MB after 2 s then gives
  // 40 MB/s over the whole span.
  if (completed == *lastSampleBytes || !(elapsed >= minimumSampleSeconds)) return;
  const double rate = static_cast<double>(completed - *lastSampleBytes) / elapsed;
  // The first rate is taken whole. After that, 40 MB/s followed by a sample of 20 MB/s gives 0.3 *
  // 20 + 0.7 * 40 = 34 MB/s.
  bytesPerSecond = bytesPerSecond ? newSampleWeight * rate + oldRateWeight * *bytesPerSecond : rate;
  lastSampleDate = now;
  lastSampleBytes = completed;
}

std::optional<double> PhysicalScanActivity::readingBytesPerSecond(Date now) const {
  const double elapsed = lastSampleDate ? std::max(0.0, secondsBetween(*lastSampleDate, now)) : 0.0;
  // At least one second, so the bound is never divided by zero.
  const double divisor = elapsed <= 1 ? 1 : elapsed;
  const double bound = stallProbeBytes / divisor;
  if (bytesPerSecond && *bytesPerSecond > 0 && std::isfinite(*bytesPerSecond)) {
    // At 40 MB/s the limit is about 15.4 s. After 20 s of silence the answer drops to 268,435,456
    // / 20, about 13.4 MB/s, and sinks further as the silence lasts.
    const double silentLimit = 2 * stallProbeBytes / *bytesPerSecond + 2;
    if (elapsed > silentLimit && bound < *bytesPerSecond) return bound;
    return *bytesPerSecond;
  }
  if (elapsed >= unmeasuredBoundSeconds) return bound;
  return std::nullopt;
}

std::optional<uint64_t> PhysicalScanActivity::remainingBytes(const Status& status) {
  const uint64_t total = status.phaseTotalBytes;
  if (total == 0) return std::nullopt;
  // A count beyond the total gives 0 instead of wrapping.
  const uint64_t left = total - std::min(total, status.phaseCompletedBytes);
  if (status.phase == "single_pass_hash_markers_and_signatures" || status.phase == "full_hash_and_braw_scan") {
    return left;
  }
  if (status.phase == "bmdf_marker_scan") {
    // The second pass reads the whole disk again.
    if (left > std::numeric_limits<uint64_t>::max() - total) return std::nullopt;
    // With 30 of 100 bytes read, 70 + 100 = 170 are still to come.
    return left + total;
  }
  return std::nullopt;
}

std::optional<double> PhysicalScanActivity::estimatedSecondsRemaining(const Status& status, Date now) const {
  if (status.state != "running" || !lastPhase || *lastPhase != status.phase) return std::nullopt;
  const auto rate = readingBytesPerSecond(now);
  if (!rate || !(*rate > 0) || !std::isfinite(*rate)) return std::nullopt;
  const auto remaining = remainingBytes(status);
  if (!remaining) return std::nullopt;
  return static_cast<double>(*remaining) / *rate;
}

std::optional<PhysicalScanActivity::Reading> PhysicalScanActivity::reading(const Status& status, Date now) const {
  if (status.state != "running" || !lastPhase || *lastPhase != status.phase) return std::nullopt;
  if (!remainingBytes(status)) return std::nullopt;
  // The rate may be empty here: a scan without a measured rate still reports how long it has been
  // silent, whereas estimatedSecondsRemaining() gives nothing.
  return Reading{readingBytesPerSecond(now),
                 lastSampleDate ? std::max(0.0, secondsBetween(*lastSampleDate, now)) : 0.0};
}

QString PhysicalScanActivity::phaseLabel(std::string_view phase, const Localization& texts) {
  struct Label {
    std::string_view phase;
    const char* dutch;
  };
  static constexpr Label labels[] = {
      {"validating_frames", DOVRIN_TEXT("Gevonden beelden controleren")},
      {"validating_pictures", DOVRIN_TEXT("Gecontroleerde beelden aan de frames koppelen")},
      {"extending_saved_scan", DOVRIN_TEXT("Bewaarde gegevens controleren en ontbrekende beelden zoeken")},
      {"checking_reads", DOVRIN_TEXT("Controleren of de schijf twee keer hetzelfde geeft")},
      {"single_pass_hash_markers_and_signatures", DOVRIN_TEXT("Schijf lezen en bestanden zoeken")},
      {"bmdf_marker_scan", DOVRIN_TEXT("Doorgang 1 van 2: beelden zoeken")},
      {"full_hash_and_braw_scan", DOVRIN_TEXT("Doorgang 2 van 2: hele schijf controleren")},
      {"candidate_validation_and_grouping", DOVRIN_TEXT("Gevonden beelden groeperen")},
      {"preparing", DOVRIN_TEXT("Voorbereiden…")},
      {"starting_engine", DOVRIN_TEXT("Voorbereiden…")},
      {"resuming", DOVRIN_TEXT("Voorbereiden…")},
      {"cancelling", DOVRIN_TEXT("Annuleren…")},
  };
  for (const auto& label : labels) {
    if (label.phase == phase) return texts.text(label.dutch);
  }
  // The length is passed along because a string_view need not end in a zero byte.
  return QString::fromUtf8(phase.data(), qsizetype(phase.size())).replace(u'_', u' ');
}

PhysicalScanActivity::DurationKind PhysicalScanActivity::durationKind(double seconds) {
  // NaN fails the first test; -0 passes it.
  if (!(seconds >= 0) || seconds >= 9223372036854775808.0) return DurationKind::unknown;
  // Rounding comes first, so 59.4 is under a minute while 59.5 becomes 60 and reads as 1 min.
  return std::round(seconds) < 60 ? DurationKind::underAMinute : DurationKind::minutes;
}

QString PhysicalScanActivity::duration(double seconds, const Localization& texts) {
  // The kinds that return here keep NaN, negative and huge values away from the cast below, which
  // is undefined for them.
  switch (durationKind(seconds)) {
    case DurationKind::unknown:
      return texts.text(DOVRIN_TEXT("Duur onbekend"));
    case DurationKind::underAMinute:
      return texts.text(DOVRIN_TEXT("minder dan een minuut"));
    case DurationKind::minutes:
      break;
  }
  // Below 2^63 the rounded value still fits: the largest double below it is a whole number.
  const uint64_t whole = static_cast<uint64_t>(std::round(seconds));
  if (whole < 3600) return texts.fill(DOVRIN_TEXT("%@ min"), whole / 60);
  // 7384 s gives 2 hours and, from the remaining 184 s, 3 minutes; leftover seconds are dropped.
  return texts.fill(DOVRIN_TEXT("%@ u %@ min"), whole / 3600, whole % 3600 / 60);
}

}  // namespace app
