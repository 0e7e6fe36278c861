// Timing records of scene preparation and fragment export, one line each in the diagnostic log
// timings.jsonl of a scan's Fragments folder: `StageTimings` for one prepared group or one
// exported fragment, `PreparationMilestone` for a moment of a preparation run. Nothing reads
// the log back; a record that cannot be written (a number that is not finite) gives no line.
// Each line is a compact JSON object with its keys sorted, dates in UTC with whole seconds
// ("2025-03-01T12:00:05Z"), doubles in their shortest text with whole values written without a
// fraction, and one line feed at its end.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace app {

class StageTimings {
 public:
  using WallClock = std::chrono::system_clock;
  using MonotonicClock = std::chrono::steady_clock;

  // The stages time is counted under, in this order; each known by its raw name.
  enum class Stage {
    profile,
    verifySaved,
    extract,
    reconstruct,
    decode,
    encode,
    convert,
    repair,
    encodeAndVerify,
    checkpoint,
    scenes,
    previews,
    receipt,
  };
  static constexpr std::array<Stage, 13> allStages = {
      Stage::profile, Stage::verifySaved, Stage::extract,         Stage::reconstruct, Stage::decode,
      Stage::encode,  Stage::convert,     Stage::repair,          Stage::encodeAndVerify,
      Stage::checkpoint, Stage::scenes,   Stage::previews,        Stage::receipt,
  };
  // "profile", "verify_saved", "extract", ..., "receipt".
  static std::string_view rawName(Stage stage);

  // What is timed.
  static constexpr std::string_view prepareGroupKind = "prepare_group";
  static constexpr std::string_view exportFragmentKind = "export_fragment";
  // Outcomes: "running" until finished.
  static constexpr std::string_view runningOutcome = "running";

  // A fresh record made now: outcome "running", counters 0, no stage times.
  StageTimings(std::string kind, int64_t groupID, int64_t frames, std::string build);
  // The same made at the given instants (tests).
  StageTimings(std::string kind, int64_t groupID, int64_t frames, std::string build, WallClock::time_point started,
               MonotonicClock::time_point clock);

  std::string kind;
  int64_t groupID = 0;
  int64_t frames = 0;
  std::string build;
  WallClock::time_point started;
  MonotonicClock::time_point clock;  // for wallSeconds; never written
  std::optional<WallClock::time_point> finished;
  std::string outcome{runningOutcome};
  int64_t pieces = 0;         // frame windows read from the source
  int64_t framesDecoded = 0;  // frames decoded
  int64_t fragments = 0;      // fragments produced
  std::map<std::string, double, std::less<>> seconds;        // by stage raw name
  std::map<std::string, double, std::less<>> readingSeconds; // by the helper's reading-step raw name
  double wallSeconds = 0;

  // The time from `since` to now on the monotonic clock, added to `stage`.
  void add(Stage stage, MonotonicClock::time_point since);
  // Adds `amount` to the stage, creating its entry; a negative amount or one that is not a
  // number counts as 0.
  void add(Stage stage, double amount);
  // The same for the helper's reading step of raw name `step` ("before", "asking", "preparing",
  // "protecting_source", "building_catalog", "revalidating_source", "extracting_frames", "other").
  void addReading(std::string_view step, double amount);
  // Sets the outcome, `finished` to now and `wallSeconds` to the time since `clock`; a second
  // call overwrites all three.
  void finish(std::string_view finalOutcome);
  void finish(std::string_view finalOutcome, WallClock::time_point now, MonotonicClock::time_point monotonicNow);

  // The record's line, with its line feed; absent when a number in it is not finite.
  std::optional<std::string> line() const;
};

struct PreparationMilestone {
  enum class Event { preparationStarted, overviewComplete, firstSelectableFragment, preparationFinished };
  // "preparation_started", "overview_complete", "first_selectable_fragment", "preparation_finished".
  static std::string_view rawName(Event event);

  Event event = Event::preparationStarted;
  std::chrono::system_clock::time_point at;
  double secondsSinceStart = 0;  // on the monotonic clock since the run started
  int64_t groupsDone = 0;        // groups with a prepared record at that moment
  int64_t groups = 0;            // groups the run covers
  int64_t fragments = 0;         // fragments in all prepared records at that moment
  std::string build;

  // kind is always "milestone".
  static constexpr std::string_view kind = "milestone";

  // The milestone's line, with its line feed; absent when secondsSinceStart is not finite.
  std::optional<std::string> line() const;
};

namespace StageTimingLog {
// "CFBundleVersion" of the running application's Contents/Info.json, read afresh at every use;
// "unknown" when it cannot be read or is not a text.
std::string build();
// The same for the bundle Contents folder `contents`.
std::string build(const std::filesystem::path& contents);

inline constexpr const char* fileName = "timings.jsonl";
// The log never grows past this: a line that would make it larger is dropped.
inline constexpr uint64_t maximumBytes = 4'000'000;

// Appends the record's line to root/timings.jsonl, creating it (0600). The line is written only
// into a regular file of one link owned by this user, never through a link standing at its
// name, and only while the file stays within maximumBytes; one write, under a lock shared by
// every caller in the process, so that preparation and export never interleave the check and
// the write. Reports nothing: a line that cannot be written is lost. Blocks on the disk.
void append(const StageTimings& record, const std::filesystem::path& root);
void append(const PreparationMilestone& milestone, const std::filesystem::path& root);
}  // namespace StageTimingLog

}  // namespace app
