// What the guided wizard knows of a running whole-disk scan, and how it words times.
//
// A scan reports only how far it is within its current phase. One value per scan job turns the
// series of status replies into a read rate, the bytes still to read, the time left and the
// seconds since the scan last moved. A plain value: the model keeps one per job and replaces it
// after each observation.
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/base/core/localization.h"
#include "helper-protocol/scan_messages.h"

namespace app {

struct PhysicalScanActivity {
  using Date = std::chrono::system_clock::time_point;
  using Status = helper_protocol::HelperPhysicalScanStatusResponse;

  // A sample is taken no sooner than this after the last one.
  static constexpr double minimumSampleSeconds = 2.0;
  // Weights of a new sample and of the rate before it.
  static constexpr double newSampleWeight = 0.3;
  static constexpr double oldRateWeight = 0.7;
  // The amount a scan that has not reported progress is assumed to have read at most.
  static constexpr double stallProbeBytes = 268'435'456.0;
  // Without any measured rate, the time after the last sample from which an upper bound is given.
  static constexpr double unmeasuredBoundSeconds = 45.0;

  std::optional<Date> firstSeen;
  std::optional<Date> lastSampleDate;
  std::optional<uint64_t> lastSampleBytes;
  std::optional<std::string> lastPhase;
  std::optional<double> bytesPerSecond;

  // How a running scan reads at a moment.
  struct Reading {
    std::optional<double> bytesPerSecond;
    double secondsSinceProgress = 0;
    bool operator==(const Reading&) const = default;
  };

  // Takes one status reply at `now`: a new phase or a counter that went back starts the rate
  // afresh; within a phase a reply at least 2 s after the last sample that moved the counter
  // refines the rate (0.3 new, 0.7 old); replies sooner or without progress leave the sample
  // where it was, so the next one measures over the longer span.
  void observe(const Status& status, Date now);

  // The read rate at `now`: the measured rate, but once the scan has been silent for more than
  // twice the time 256 MiB takes at that rate (plus 2 s), at most 256 MiB over the silent time;
  // without a rate, that bound from 45 s of silence on, else nothing.
  std::optional<double> readingBytesPerSecond(Date now) const;

  // The bytes the scan still reads: what is left of the phase, and in the first of two passes
  // the whole disk again. Nothing for a phase that reads no disk, a total of 0 or a sum past
  // 64 bits.
  static std::optional<uint64_t> remainingBytes(const Status& status);

  // Seconds left for a running scan in the phase observed last, at the reading rate now.
  std::optional<double> estimatedSecondsRemaining(const Status& status, Date now) const;

  // The rate and the seconds since the last sample of a running scan in the phase observed
  // last whose remaining bytes are known; nothing otherwise.
  std::optional<Reading> reading(const Status& status, Date now) const;

  // The phase in the interface language; an unknown phase word with its "_" as blanks,
  // untranslated.
  static QString phaseLabel(std::string_view phase, const Localization& texts = Localization::shared());

  // A number of seconds as the interface says it: "Duur onbekend" for a value that is not a
  // number, infinite, negative or 2^63 or more (-0 counts as 0); otherwise, rounded to whole
  // seconds with halves away from zero, "minder dan een minuut" below 60 s, "%@ min" below an
  // hour and "%@ u %@ min" from an hour on, the numbers in plain decimal digits. Keeps no
  // state; safe from any thread.
  static QString duration(double seconds, const Localization& texts = Localization::shared());

  // What a sentence about a number of seconds has to say, by the same rules as `duration`:
  // nothing known, under a minute, or minutes that `duration` writes. A sentence that would
  // hold a duration chooses its own wording for the first two, since neither "Duur onbekend"
  // nor "minder dan een minuut" fits into every sentence that takes "12 min".
  enum class DurationKind { unknown, underAMinute, minutes };
  static DurationKind durationKind(double seconds);

  bool operator==(const PhysicalScanActivity&) const = default;
};

}  // namespace app
