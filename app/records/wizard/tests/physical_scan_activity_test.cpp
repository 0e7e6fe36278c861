/*
 * Checks how scan status replies become a smoothed rate, an estimate of the time left and the
 * texts shown for phases and durations. Replies go through observe, which keeps the phase, the
 * last sample and the rate; reading and estimatedSecondsRemaining then work from that state and a
 * reply of the same phase. Time is passed in through at, so the tests neither wait nor read the
 * clock. Most replies are built by running, while recordedScan supplies a recorded scan in arrival
 * order, so that an estimate can be held against the time the scan really took.
 */
#include "app/records/wizard/physical_scan_activity.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <cmath>
#include <filesystem>
#include <limits>

#include "build_paths.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/scan_messages.h"
#include "support/gz_file.h"

namespace app_test {
namespace {
namespace physical_scan_activity_cases {

const std::filesystem::path kResourceBundle =
    std::filesystem::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";

using Status = helper_protocol::HelperPhysicalScanStatusResponse;
using Clock = std::chrono::system_clock;

const Clock::time_point kStart = Clock::time_point{} + std::chrono::hours(24 * 365 * 56);

// The cast truncates to the clock's tick, so whole and half seconds stay exact; a negative value
// gives a moment before kStart.
Clock::time_point at(double seconds) {
  return kStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// A running scan's reply, accepted by the application's checks of a status.
Status running(const std::string& phase, uint64_t completed, uint64_t total, const std::string& state = "running") {
  Status s;
  s.jobId = "0a1b2c3d-0000-4000-8000-00000000abcd";
  s.physicalDeviceIdentitySha256 = std::string(64, 'a');
  s.state = state;
  s.phase = phase;
  s.phaseCompletedBytes = completed;
  s.phaseTotalBytes = total;
  // A status that breaks a rule fails the calling test here but is still returned. A case that
  // needs such a status therefore changes it after this call.
  EXPECT_EQ(helper_protocol::scanStatusBrokenRule(s), std::nullopt) << phase << " " << completed;
  return s;
}

// One activity takes all the replies, so each step depends on the sample and the rate left by the
// steps before it.
TEST(PhysicalScanActivity, RateIsSampledNoSoonerThanTwoSecondsAndSmoothed) {
  const std::string phase = "single_pass_hash_markers_and_signatures";
  const uint64_t total = 10'000'000'000;
  app::PhysicalScanActivity activity;
  activity.observe(running(phase, 0, total), at(0));
  EXPECT_EQ(activity.firstSeen, at(0));
  EXPECT_EQ(activity.lastPhase, phase);
  EXPECT_EQ(activity.lastSampleBytes, 0u);
  EXPECT_FALSE(activity.bytesPerSecond);

  // 1.5 s apart: no rate, the sample stays; the third reply measures over 3 s.
  activity.observe(running(phase, 150'000'000, total), at(1.5));
  EXPECT_FALSE(activity.bytesPerSecond);
  EXPECT_EQ(activity.lastSampleDate, at(0));
  activity.observe(running(phase, 300'000'000, total), at(3));
  // 300 MB over 3 s gives 100 MB/s. Had the reply at 1.5 s replaced the sample, only 1.5 s would
  // have passed and there would still be no rate.
  ASSERT_TRUE(activity.bytesPerSecond);
  EXPECT_DOUBLE_EQ(*activity.bytesPerSecond, 100'000'000.0);

  // A further sample at 200 MB/s: 0.3 × 200 + 0.7 × 100.
  activity.observe(running(phase, 700'000'000, total), at(5));
  // The sample at 3 s held 300 MB, so this is 400 MB in 2 s: an interval of exactly 2 s is already
  // enough.
  EXPECT_DOUBLE_EQ(*activity.bytesPerSecond, 130'000'000.0);

  // No progress, however long after, changes nothing.
  const app::PhysicalScanActivity before = activity;
  activity.observe(running(phase, 700'000'000, total), at(500));
  // Comparing the whole state shows that the sample date stays at 5 s too; the silence of a
  // stalled scan is counted from that date.
  EXPECT_EQ(activity, before);

  // A counter that goes back, and a new phase, start the rate afresh.
  activity.observe(running(phase, 100, total), at(501));
  EXPECT_FALSE(activity.bytesPerSecond);
  EXPECT_EQ(activity.lastSampleBytes, 100u);
  activity.observe(running(phase, 400'000'100, total), at(505));
  // 400 MB in 4 s, taken as it is. Smoothing with the rate from before the reset would have given
  // 0.3 × 100 + 0.7 × 130 = 121 MB/s.
  EXPECT_DOUBLE_EQ(*activity.bytesPerSecond, 100'000'000.0);
  activity.observe(running("candidate_validation_and_grouping", 5, 10), at(506));
  EXPECT_FALSE(activity.bytesPerSecond);
  EXPECT_EQ(activity.lastPhase, "candidate_validation_and_grouping");
  // Neither reset touches the moment the scan was first seen.
  EXPECT_EQ(activity.firstSeen, at(0));
}

TEST(PhysicalScanActivity, ReadingRateDecaysToAnUpperBoundWhenTheScanFallsSilent) {
  app::PhysicalScanActivity measured;
  measured.lastSampleDate = at(0);
  measured.bytesPerSecond = 100'000'000.0;
  app::PhysicalScanActivity unmeasured;
  unmeasured.lastSampleDate = at(0);
  struct Case {
    const app::PhysicalScanActivity* activity;
    double secondsAfter;
    std::optional<double> rate;
  };
  // The bound is 268'435'456 bytes divided by the silence: after 10 s that is 26'843'545.6 per
  // second, below the measured 100 MB/s. It does not apply at once, for at 7.36 s it would be
  // about 36.5 million and the measured rate still stands. Without a measured rate there is no
  // answer before 45 s, and from then on the bound itself is the answer.
  const Case cases[] = {
      {&measured, -30, 100'000'000.0},  // a sample in the future counts as now
      {&measured, 7.36, 100'000'000.0},
      {&measured, 10, 26'843'545.6},
      {&unmeasured, 44.9, std::nullopt},
      {&unmeasured, 45, 268'435'456.0 / 45},
      {&unmeasured, 1000, 268'435.456},
  };
  for (const auto& c : cases) {
    const auto rate = c.activity->readingBytesPerSecond(at(c.secondsAfter));
    // Stops the test on a mismatch, because the expected rate is dereferenced below as soon as a
    // rate comes back.
    ASSERT_EQ(rate.has_value(), c.rate.has_value()) << c.secondsAfter;
    if (rate) {
      EXPECT_NEAR(*rate, *c.rate, 1e-6) << c.secondsAfter;
    }
  }
  EXPECT_FALSE(app::PhysicalScanActivity{}.readingBytesPerSecond(at(0)));
}

TEST(PhysicalScanActivity, RemainingBytesAndTheTimeLeftFollowThePhase) {
  struct Case {
    std::string phase;
    uint64_t completed;
    uint64_t total;
    std::optional<uint64_t> remaining;
  };
  const uint64_t nearTop = UINT64_MAX - 10;
  // The marker scan is the first of two passes, so its remainder is the rest of this pass plus a
  // whole second one: 600 MB + 1'000 MB. With nearTop that sum fits in 64 bits only once the first
  // pass is done, when it is 0 + nearTop. A total of zero, or a phase whose progress says nothing
  // about bytes to read, gives no value rather than 0, which would mean finished.
  const Case cases[] = {
      {"bmdf_marker_scan", 400'000'000, 1'000'000'000, 1'600'000'000},
      {"full_hash_and_braw_scan", 400'000'000, 1'000'000'000, 600'000'000},
      {"single_pass_hash_markers_and_signatures", 1'000'000'000, 1'000'000'000, 0},
      {"single_pass_hash_markers_and_signatures", 5, 0, std::nullopt},
      {"candidate_validation_and_grouping", 1, 10, std::nullopt},
      {"bmdf_marker_scan", 0, nearTop, std::nullopt},  // the second pass would pass 64 bits
      {"bmdf_marker_scan", nearTop, nearTop, nearTop},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::PhysicalScanActivity::remainingBytes(running(c.phase, c.completed, c.total)), c.remaining)
        << c.phase << " " << c.completed << "/" << c.total;
  }
  // More done than the total (refused by the acceptance check, still no trap): nothing left.
  Status over = running("full_hash_and_braw_scan", 0, 100);
  // Set after running has checked the status. A plain unsigned 100 - 200 would wrap to a number
  // near 2^64 instead of giving 0.
  over.phaseCompletedBytes = 200;
  EXPECT_EQ(app::PhysicalScanActivity::remainingBytes(over), 0u);

  app::PhysicalScanActivity activity;
  activity.lastPhase = "full_hash_and_braw_scan";
  activity.lastSampleDate = at(0);
  activity.bytesPerSecond = 100'000'000.0;
  const Status scan = running("full_hash_and_braw_scan", 400'000'000, 1'000'000'000);
  // 600 MB left at 100 MB/s is 6 s.
  EXPECT_DOUBLE_EQ(*activity.estimatedSecondsRemaining(scan, at(1)), 6.0);
  const auto reading = activity.reading(scan, at(3));
  ASSERT_TRUE(reading);
  // Counted from the last sample at 0 s to the moment asked about, a silence still short enough to
  // leave the measured rate as it is.
  EXPECT_DOUBLE_EQ(reading->secondsSinceProgress, 3.0);
  EXPECT_EQ(reading->bytesPerSecond, 100'000'000.0);
  // Phase, rate and sample all still fit here, so the state alone must withhold both answers.
  for (const char* state : {"cancelling", "completed"}) {
    Status other = scan;
    other.state = state;
    EXPECT_FALSE(activity.estimatedSecondsRemaining(other, at(1))) << state;
    EXPECT_FALSE(activity.reading(other, at(1))) << state;
  }
  // Another phase than the one observed gives neither.
  EXPECT_FALSE(activity.estimatedSecondsRemaining(running("bmdf_marker_scan", 1, 10), at(1)));
  EXPECT_FALSE(activity.reading(running("bmdf_marker_scan", 1, 10), at(1)));
}

TEST(PhysicalScanActivity, PhaseLabelsTranslateKnownPhasesOnly) {
  const app::Localization dutch(kResourceBundle, {"nl"});
  const app::Localization english(kResourceBundle, {"en"});
  EXPECT_EQ(app::PhysicalScanActivity::phaseLabel("bmdf_marker_scan", dutch), "Doorgang 1 van 2: beelden zoeken");
  EXPECT_EQ(app::PhysicalScanActivity::phaseLabel("resuming", dutch), QString::fromUtf8("Voorbereiden…"));
  EXPECT_EQ(app::PhysicalScanActivity::phaseLabel("cancelling", dutch), QString::fromUtf8("Annuleren…"));
  // Compares the two languages with each other, so the wording may change as long as the label is
  // really translated.
  EXPECT_NE(app::PhysicalScanActivity::phaseLabel("checking_reads", english),
            app::PhysicalScanActivity::phaseLabel("checking_reads", dutch));
  // A phase without a translation is shown by its own name with the underscores turned into
  // spaces. The lookup minds case: the capital B below is enough to make a known phase an unknown
  // one, even in Dutch.
  EXPECT_EQ(app::PhysicalScanActivity::phaseLabel("some_new_phase", english), "some new phase");
  EXPECT_EQ(app::PhysicalScanActivity::phaseLabel("Bmdf_marker_scan", dutch), "Bmdf marker scan");
}

// The status replies of the real helper and engine scanning a 1 GiB card read at a card
// reader's pace, each with its arrival time (recorded by tests/data/record_scan_progress.cpp),
// every one accepted by the application's checks.
struct Arrival {
  double seconds;
  Status status;
};
// Cuts each line by hand into the arrival time and the reply text, so that the reply is decoded
// from its recorded text. A bad line fails the test and is left out, and reading goes on with the
// next.
std::vector<Arrival> recordedScan() {
  const std::string text = app_test::gunzipFile(std::string(DOVRIN_APP_SOURCE_DIR) +
                                                "/records/wizard/tests/data/scan_progress_1gib.jsonl.gz");
  std::vector<Arrival> arrivals;
  std::istringstream lines(text);
  const std::string head = "{\"seconds\":";
  const std::string mid = ",\"reply\":";
  for (std::string line; std::getline(lines, line);) {
    const size_t split = line.find(mid);
    EXPECT_TRUE(line.starts_with(head) && split != std::string::npos && line.ends_with("}")) << line;
    // EXPECT does not leave the function, and the offsets below would be meaningless without a
    // split.
    if (split == std::string::npos) continue;
    // The last 1 drops the brace that closes the outer object. In {"seconds":1.5,"reply":{"a":1}}
    // the split is at 14 and the line is 31 long, so 31 - 14 - 9 - 1 = 7 characters remain:
    // {"a":1}.
    const std::string reply = line.substr(split + mid.size(), line.size() - split - mid.size() - 1);
    auto status = helper_protocol::HelperJSON::decode<Status>(reply);
    EXPECT_TRUE(status.ok()) << reply;
    if (!status.ok()) continue;
    EXPECT_EQ(helper_protocol::scanStatusBrokenRule(*status), std::nullopt) << reply;
    arrivals.push_back({std::stod(line.substr(head.size(), split - head.size())), *status});
  }
  return arrivals;
}

TEST(PhysicalScanActivity, ARealScanIsEstimatedWithinHalfAndTwiceTheTimeLeft) {
  const std::vector<Arrival> arrivals = recordedScan();
  ASSERT_GT(arrivals.size(), 20u);
  // The arrival of the last reply serves as the true end of the scan, which holds only if that
  // reply says completed.
  ASSERT_EQ(arrivals.back().status.state, "completed");
  const double end = arrivals.back().seconds;
  const std::string pass = "single_pass_hash_markers_and_signatures";

  app::PhysicalScanActivity activity;
  bool judged = false;
  for (const auto& [seconds, status] : arrivals) {
    activity.observe(status, at(seconds));
    // Doubling the completed bytes avoids the rounding of an integer division by two.
    const bool halfRead = status.phase == pass && status.phaseCompletedBytes * 2 >= status.phaseTotalBytes;
    // Judges one estimate, at the first reply with half the pass read. With 20 s really left,
    // anything from 10 to 40 s is accepted.
    if (!judged && halfRead) {
      judged = true;
      const auto estimate = activity.estimatedSecondsRemaining(status, at(seconds));
      ASSERT_TRUE(estimate) << "at " << seconds << " s";
      const double left = end - seconds;
      EXPECT_GE(*estimate, left / 2) << "at " << seconds << " s";
      EXPECT_LE(*estimate, left * 2) << "at " << seconds << " s";
      const auto reading = activity.reading(status, at(seconds));
      ASSERT_TRUE(reading && reading->bytesPerSecond);
      EXPECT_GT(*reading->bytesPerSecond, 8'000'000.0);  // a card reader's pace is no slow reading
    }
  }
  // Without this the test would pass even if no reply had reached the half and nothing had been
  // compared.
  EXPECT_TRUE(judged);

  // The replies taken 1.5 s or more apart: within each phase no rate before 3 s.
  app::PhysicalScanActivity spaced;
  // Far enough before zero that the first reply is not skipped.
  double last = -10;
  std::optional<double> phaseStart;
  std::string phase;
  for (const auto& [seconds, status] : arrivals) {
    if (seconds - last < 1.5) continue;
    last = seconds;
    if (status.phase != phase) {
      phase = status.phase;
      phaseStart = seconds;
    }
    spaced.observe(status, at(seconds));
    // With gaps of at least 1.5 s, the third reply kept in a phase comes 3 s or more after the
    // first. Before that there is at most the second, whose interval is too short for a rate.
    if (seconds - *phaseStart < 3.0) {
      EXPECT_FALSE(spaced.bytesPerSecond) << phase << " at " << seconds << " s";
    }
  }
}

TEST(PhysicalScanActivityDuration, RoundsHalvesUpAndRefusesWhatIsNoDuration) {
  const app::Localization dutch(kResourceBundle, {"nl"});
  const app::Localization english(kResourceBundle, {"en"});
  // The largest double below 2^63, which still fits a signed 64-bit count of seconds; 2^63 itself
  // does not and is refused.
  const double below2to63 = std::nextafter(9223372036854775808.0, 0.0);
  struct Case {
    double seconds;
    const char* dutch;
    const char* english;
  };
  // Seconds are rounded first and then cut to whole minutes: 3599.4 becomes 3599 s, or 59 min,
  // while 3599.5 becomes 3600 s, a full hour. -0.4 is refused although it would round to 0, but
  // -0.0 equals zero and is accepted. Hours are not carried into days, so 90061 s is 25 h 1 min.
  // The last case is 9223372036854774784 s, which leaves 784 s, or 13 min, after the whole hours.
  const Case cases[] = {
      {std::nan(""), "Duur onbekend", "Duration unknown"},
      {std::numeric_limits<double>::infinity(), "Duur onbekend", "Duration unknown"},
      {-1, "Duur onbekend", "Duration unknown"},
      {-0.4, "Duur onbekend", "Duration unknown"},
      {9223372036854775808.0, "Duur onbekend", "Duration unknown"},
      {-0.0, "minder dan een minuut", "less than a minute"},
      {59.49, "minder dan een minuut", "less than a minute"},
      {59.5, "1 min", "1 min"},
      {3599.4, "59 min", "59 min"},
      {3599.5, "1 u 0 min", "1 h 0 min"},
      {90061, "25 u 1 min", "25 h 1 min"},
      {below2to63, "2562047788015215 u 13 min", "2562047788015215 h 13 min"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::PhysicalScanActivity::duration(c.seconds, dutch), QString::fromUtf8(c.dutch)) << c.seconds;
    EXPECT_EQ(app::PhysicalScanActivity::duration(c.seconds, english), QString::fromUtf8(c.english)) << c.seconds;
  }
}

}  // namespace physical_scan_activity_cases
}  // namespace
}  // namespace app_test
