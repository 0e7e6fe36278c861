// Every engine command line of the application, as one value: the command alone
// decides the engine's arguments, whether its run may overlap another one (the
// run key) and which runner runs it. No other code of the application writes an
// engine command line.
//
// Paths are passed as their bytes (a Linux name need not be UTF-8), one
// argument each, and must be absolute: a relative one ("-x.mov") could be read
// by the engine as an option, so `check` refuses it before anything runs.
// Integers are written in plain decimal. The recovery runs carry the names
// their files are derived from and the digests the engine checks its inputs
// against; `check` refuses names and digests the engine would refuse.
//
// To add a command: a struct in `engine_commands`, its case in
// `EngineCommand::Value`, and its arguments, run key and runner in
// engine_command.cpp (a missing one fails to compile).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/records/engine/job_enums.h"
#include "common/result.h"

namespace app {

namespace engine_commands {

using Path = std::filesystem::path;

// The three names a recovery run derives its file names from
// ("recovery-run-<jobId>-<operationId>-<outputRole>...").
struct RunNames {
  std::string jobId;
  std::string operationId;
  std::string outputRole;
};

struct ProfileReferenceAudio {
  Path file;
};
struct ProbeBrawProfile {
  Path file;
};
struct IndexClip {
  Path file;
};
struct SynthesizeVideoOnly {
  Path framePack, profileTemplate, output, report;
};
struct SynthesizeWithSound {
  Path framePack, profileTemplate, soundPack, soundManifest;
  std::optional<int64_t> leadPictures;
  bool silenceWhenNoneFound = false;
  Path output, report;
};
struct RebuildProRes {
  Path source, output, report;
  bool onlyIfDamaged = false;
};
// rebuildPictures, rebuildR3D, rebuildCRM and rebuildNEV.
struct RebuildWithReference {
  enum class Kind { pictures, r3d, crm, nev };
  Kind kind = Kind::pictures;
  Path source;
  std::optional<Path> reference;
  Path output, report;
  bool onlyIfDamaged = false;
};
struct PhysicalDevicePreflight {
  std::string identitySha256;
};
struct Create {
  Path jobsRoot, source;
  JobSourceKind sourceKind = JobSourceKind::regularFile;
};
// run, status, pause, resume and cancel of one job's folder.
struct JobControl {
  enum class Kind { run, status, pause, resume, cancel };
  Kind kind = Kind::status;
  Path jobDirectory;
};
struct ExecuteExtraction {
  Path source, diagnosisReport, outputRoot;
  int64_t expectedGroupId = 0;
  JobSourceKind sourceKind = JobSourceKind::regularFile;
  RunNames names;
  std::string sourceSha256;
  uint64_t sourceSizeBytes = 0;
  std::string embeddedCatalogSha256;
};
struct ExecuteSynthesis {
  Path framePack, extractionManifest, healthyProfile, outputRoot;
  int64_t expectedGroupId = 0;
  RunNames names;
  std::string extractionManifestSha256;
  std::string healthyProfileSha256;
};
struct ExecuteSdkValidation {
  Path synthesizedBraw, synthesisReport, sdkHelper, outputRoot;
  RunNames names;
  std::string sourceSha256;  // of the synthesized BRAW
  uint64_t sourceSizeBytes = 0;
  std::string synthesisReportSha256;
  std::string sdkHelperSha256;
  std::string expectedSdkVersion;
  int64_t maximumFrameChecks = 3;
};
struct RenderWatermarkedPreview {
  Path synthesizedBraw, synthesisReport, sdkValidationReport, sdkHelper, outputDirectory;
  int64_t maximumFrames = 9;
  uint64_t maximumOutputBytes = 67'108'864;
};
struct PhysicalDevices {};

}  // namespace engine_commands

// Which runner runs a command: `EngineClient::execute` (no time-out, 16 MiB per
// stream) or `EngineClient::runBounded` with these limits.
struct BoundedRunLimits {
  std::chrono::seconds timeout;
  size_t maximumOutputBytes;
  friend bool operator==(const BoundedRunLimits&, const BoundedRunLimits&) = default;
};

// The engine's largest result count (also its default): synthesis is given it so that no
// recording is refused for its length.
inline constexpr const char* synthesisMaximumCandidates = "8000000";

class EngineCommand {
 public:
  using Value = std::variant<engine_commands::ProfileReferenceAudio, engine_commands::ProbeBrawProfile,
                             engine_commands::IndexClip, engine_commands::SynthesizeVideoOnly,
                             engine_commands::SynthesizeWithSound, engine_commands::RebuildProRes,
                             engine_commands::RebuildWithReference, engine_commands::PhysicalDevicePreflight,
                             engine_commands::Create, engine_commands::JobControl, engine_commands::ExecuteExtraction,
                             engine_commands::ExecuteSynthesis, engine_commands::ExecuteSdkValidation,
                             engine_commands::RenderWatermarkedPreview, engine_commands::PhysicalDevices>;

  template <typename Case>
  requires std::is_constructible_v<Value, Case> EngineCommand(Case value) : value_(std::move(value)) {}

  const Value& value() const { return value_; }

  // The engine's arguments after the program's name. Never fails.
  std::vector<std::string> arguments() const;
  // The run key: two runs with equal keys never overlap. Pure text work on the
  // paths ("." and
  // ".." removed, links not resolved).
  std::optional<std::string> activeRunKey() const;
  // Nothing for the commands `execute` runs; the time-out and standard output
  // cap otherwise.
  std::optional<BoundedRunLimits> boundedRun() const;

  // Whether the engine may be given this command: every path non-empty and
  // absolute, every run name 1 to 64 of A-Z a-z 0-9 "." "_" "-" not starting
  // with ".", every digest 64 lower-case hexadecimal digits. A refusal
  // (invalid_input) names the value.
  common::Status check() const;

 private:
  Value value_;
};

// The engine's spelling of a job source kind on its command line.
std::string_view commandLineName(JobSourceKind kind);
// A path with "." and ".." removed as text and no trailing separator; links are
// not resolved.
std::string standardizedPathText(const std::filesystem::path& path);
// The file a recovery run writes its report to, inside its output root.
std::string runReportName(const engine_commands::RunNames& names);

}  // namespace app
