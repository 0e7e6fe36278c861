/*
 * Turns a typed engine command into what is needed to run it: an argument list, a key for the run,
 * the limits of a bounded run and a check of its values. An EngineCommand holds one command type
 * in a variant, and each method visits it. arguments() tests nothing, so check() has to come
 * first. A new command type does not compile until arguments() and check() have a case for it, but
 * activeRunKey() and boundedRun() end in a catch-all and silently give nothing.
 */
#include "app/clients/engine/engine_command.h"

#include <type_traits>

namespace app {

namespace {

using namespace engine_commands;
using namespace std::chrono_literals;

// Joins several lambdas into one object whose call operators form a single overload set, so
// std::visit picks the lambda by the type held. A lambda that names the type wins over a const
// auto& one, whatever their order.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Lets the lambdas' types, which cannot be written out, be deduced from the braces. C++17 needs
// this guide for an aggregate.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Synthesis and rebuilds run for as long as a day and may print a large report;
// indexing and probing a clip are quick.
constexpr BoundedRunLimits kLongRun{86'400s, 64u << 20};
// Shifting by 20 turns mebibytes into bytes: 16 MiB here and 64 MiB for the long runs.
constexpr BoundedRunLimits kShortRun{120s, 16u << 20};
// Their outputs are decoded as they arrive. A synthesis prints its whole report, a
// line that grows with the frames, up to the engine's largest; the index prints
// every sample of every track and is bounded by its time-out alone.
constexpr BoundedRunLimits kSynthesisRun{86'400s, 2'147'483'648u};
// No output can be larger than SIZE_MAX, so a size limit cannot end this run.
constexpr BoundedRunLimits kIndexRun{120s, SIZE_MAX};

// Collects an argument list: words as they stand, paths as their bytes,
// integers in plain decimal.
struct Arguments {
  // Grows in the order of the calls, which is the order the engine sees. The program itself is not
  // in it.
  std::vector<std::string> list;
  // Each word is copied into the list at once, so a temporary such as the text from std::to_string
  // has to live only until the call ends. Returning the object lets calls be chained.
  Arguments& operator()(std::initializer_list<std::string_view> words) {
    for (const std::string_view word : words) list.emplace_back(word);
    return *this;
  }
  // A path is one entry whatever it contains: spaces need no quoting, and a name that is not valid
  // UTF-8 goes through unchanged.
  Arguments& path(const Path& path) {
    list.push_back(path.native());
    return *this;
  }
  // Name and value become two entries and not "name=value": --output with /v/a.braw adds
  // "--output" and then "/v/a.braw".
  Arguments& option(std::string_view name, const Path& value) { return (*this)({name}).path(value); }
  Arguments& number(std::string_view name, int64_t value) { return (*this)({name, std::to_string(value)}); }
  // Kept apart from number() because a value above 2^63 - 1 does not fit int64_t: 2^64 - 1 would
  // come out as -1.
  Arguments& unsignedNumber(std::string_view name, uint64_t value) { return (*this)({name, std::to_string(value)}); }
  Arguments& json() { return (*this)({"--format", "json"}); }
  Arguments& names(const RunNames& names) {
    return (*this)({"--job-id", names.jobId, "--operation-id", names.operationId, "--output-role", names.outputRole});
  }
};

// The switch has no default, so a compiler can warn when a kind is added without a subcommand. The
// return after it serves only a value outside the enumerators.
std::string_view rebuildSubcommand(RebuildWithReference::Kind kind) {
  switch (kind) {
    case RebuildWithReference::Kind::pictures: return "rebuild-h26x";
    case RebuildWithReference::Kind::r3d: return "rebuild-r3d";
    case RebuildWithReference::Kind::crm: return "rebuild-crm";
    case RebuildWithReference::Kind::nev: return "rebuild-nev";
  }
  return "rebuild-h26x";
}

std::string_view jobSubcommand(JobControl::Kind kind) {
  switch (kind) {
    case JobControl::Kind::run: return "local-job-run";
    case JobControl::Kind::status: return "local-job-status";
    case JobControl::Kind::pause: return "local-job-pause";
    case JobControl::Kind::resume: return "local-job-resume";
    case JobControl::Kind::cancel: return "local-job-cancel";
  }
  // A value outside the enumerators asks for the status, so it cannot ask for a run, a pause or a
  // cancel.
  return "local-job-status";
}

// Checks of the values handed to the engine, first failure kept.
struct Checks {
  // Empty as long as every value looked at so far has passed.
  std::optional<common::Error> failure;

  // Later refusals are ignored, so the message is about the first bad value in the order check()
  // names them. With an empty frame pack and a relative output, only the frame pack is reported.
  void refuse(std::string message) {
    if (!failure) failure = common::Error(std::move(message), common::ErrorKind::invalid_input);
  }
  // An absolute path starts with a slash and so cannot be taken for an option. Whether anything
  // exists there is not looked at.
  Checks& path(const Path& path, std::string_view what) {
    if (path.empty())
      refuse("the engine command's " + std::string(what) + " is empty");
    else if (!path.is_absolute())
      refuse("the engine command's " + std::string(what) + " is not an absolute path: " + path.string());
    return *this;
  }
  // A name has 1 to 64 characters and does not start with a dot. runReportName puts these names
  // into a file name, so a slash must not get through: "job-1" passes, while "a/b" and ".job" are
  // refused. front() is read only after the test for an empty name.
  Checks& name(const std::string& name, std::string_view what) {
    bool valid = !name.empty() && name.size() <= 64 && name.front() != '.';
    for (const char c : name) {
      // Written as plain ranges, so the result does not depend on the locale. The test goes byte
      // by byte, and letters outside ASCII are refused.
      const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
      valid = valid && allowed;
    }
    if (!valid) refuse("the engine command's " + std::string(what) + " is not a valid name: " + name);
    return *this;
  }
  Checks& names(const RunNames& names) {
    return name(names.jobId, "job id").name(names.operationId, "operation id").name(names.outputRole, "output role");
  }
  // Looks at the form only and compares nothing with a file. Upper-case digits are refused, not
  // converted.
  Checks& digest(const std::string& digest, std::string_view what) {
    bool valid = digest.size() == 64;
    for (const char c : digest) valid = valid && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (!valid) refuse("the engine command's " + std::string(what) + " is not 64 lower-case hexadecimal digits");
    return *this;
  }
  // Moves the stored error out, so it is to be called once, after the last check.
  common::Status result() {
    if (failure) return std::move(*failure);
    return common::ok();
  }
};

}  // namespace

// Any kind other than forensicImage is passed to the engine as a regular file.
std::string_view commandLineName(JobSourceKind kind) {
  return kind == JobSourceKind::forensicImage ? "forensic-image" : "regular-file";
}

// Gives different spellings of a path one text, so that keys built from it can be compared.
// "/a/./b/../c/" becomes "/a/c/" and then loses its trailing slash, while "/" stays because the
// loop stops at one character. It works on the text alone: links are not resolved and nothing has
// to exist.
std::string standardizedPathText(const std::filesystem::path& path) {
  std::string text = path.lexically_normal().native();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// Job "j1", operation "op2" and role "main" give "recovery-run-j1-op2-main.json". The names go in
// as they are, so they must have passed Checks::names for the result to be a single path
// component.
std::string runReportName(const RunNames& names) {
  return "recovery-run-" + names.jobId + "-" + names.operationId + "-" + names.outputRole + ".json";
}

// The subcommand comes first in each case. Paths added with path() have no option name and are
// told apart by position alone, so swapping two of them would hand the engine the wrong file with
// no error here.
std::vector<std::string> EngineCommand::arguments() const {
  Arguments a;
  std::visit(
      Overloaded{
          [&](const ProfileReferenceAudio& c) { a({"profile-reference-audio"}).path(c.file).json(); },
          [&](const ProbeBrawProfile& c) { a({"probe-braw-profile"}).path(c.file).json(); },
          [&](const IndexClip& c) { a({"index"}).path(c.file).json(); },
          [&](const SynthesizeVideoOnly& c) {
            a({"synthesize-video-only"}).path(c.framePack);
            a.option("--profile-template", c.profileTemplate).option("--output", c.output).option("--report", c.report);
            a({"--max-candidates", synthesisMaximumCandidates}).json();
          },
          [&](const SynthesizeWithSound& c) {
            a({"synthesize-with-sound"}).path(c.framePack);
            a.option("--profile-template", c.profileTemplate)
                .option("--sound-pack", c.soundPack)
                .option("--sound-manifest", c.soundManifest);
            // A missing count is not the same as zero: without one the option is left out, while 0
            // is passed as "--lead-pictures" and "0".
            if (c.leadPictures) a.number("--lead-pictures", *c.leadPictures);
            if (c.silenceWhenNoneFound) a({"--silence-when-none-found"});
            a.option("--output", c.output).option("--report", c.report);
            a({"--max-candidates", synthesisMaximumCandidates}).json();
          },
          [&](const RebuildProRes& c) {
            a({"rebuild-prores"}).path(c.source).option("--output", c.output).option("--report", c.report).json();
            if (c.onlyIfDamaged) a({"--only-if-damaged"});
          },
          [&](const RebuildWithReference& c) {
            a({rebuildSubcommand(c.kind)}).path(c.source);
            if (c.reference) a.option("--reference", *c.reference);
            a.option("--output", c.output).option("--report", c.report).json();
            // A flag without a value, present only when the caller asks for it.
            if (c.onlyIfDamaged) a({"--only-if-damaged"});
          },
          [&](const PhysicalDevicePreflight& c) {
            a({"physical-device-preflight", c.identitySha256}).json();
          },
          [&](const Create& c) {
            // Two paths by position: the folder for jobs first, then the source.
            a({"local-job-create"}).path(c.jobsRoot).path(c.source);
            a({"--source-kind", commandLineName(c.sourceKind)}).json();
          },
          [&](const JobControl& c) { a({jobSubcommand(c.kind)}).path(c.jobDirectory).json(); },
          [&](const ExecuteExtraction& c) {
            a({"execute-extraction"}).path(c.source).path(c.diagnosisReport).path(c.outputRoot);
            // number() returns the same Arguments, so the parentheses after it are a further call
            // that appends more words. The same chaining follows names() below.
            a.number("--expected-group-id", c.expectedGroupId)({"--source-kind", commandLineName(c.sourceKind)});
            a.names(c.names)({"--source-sha256", c.sourceSha256});
            a.unsignedNumber("--source-size-bytes", c.sourceSizeBytes);
            a({"--embedded-catalog-sha256", c.embeddedCatalogSha256}).json();
          },
          [&](const ExecuteSynthesis& c) {
            a({"execute-synthesis"}).path(c.framePack).path(c.extractionManifest).path(c.healthyProfile);
            a.path(c.outputRoot).number("--expected-group-id", c.expectedGroupId).names(c.names);
            a({"--extraction-manifest-sha256", c.extractionManifestSha256, "--healthy-profile-sha256",
               c.healthyProfileSha256, "--acknowledge-video-only-output"});
            // Text, not JSON: the JSON report of a long recording outgrows what
            // `execute` takes; the client reads the report from its file
            // instead.
            a({"--format", "text"});
          },
          [&](const ExecuteSdkValidation& c) {
            // The validator's path goes by position here, and its digest follows as an option
            // below. Both describe the same program and have to be changed together.
            a({"execute-sdk-validation"}).path(c.synthesizedBraw).path(c.synthesisReport).path(c.sdkHelper);
            a.path(c.outputRoot).names(c.names)({"--source-sha256", c.sourceSha256});
            a.unsignedNumber("--source-size-bytes", c.sourceSizeBytes);
            a({"--synthesis-report-sha256", c.synthesisReportSha256, "--sdk-helper-sha256", c.sdkHelperSha256,
               "--expected-sdk-version", c.expectedSdkVersion});
            a.number("--maximum-frame-checks", c.maximumFrameChecks);
            a({"--acknowledge-sdk-representative-validation"}).json();
          },
          [&](const RenderWatermarkedPreview& c) {
            a({"render-watermarked-preview"}).path(c.synthesizedBraw).path(c.synthesisReport);
            // These complete five paths by position: recording, synthesis report, validation
            // report, frame validator and preview folder.
            a.path(c.sdkValidationReport).path(c.sdkHelper).path(c.outputDirectory);
            a.number("--maximum-frames", c.maximumFrames)
                .unsignedNumber("--maximum-output-bytes", c.maximumOutputBytes);
            a({"--acknowledge-derived-watermarked-preview"}).json();
          },
          [&](const PhysicalDevices&) { a({"physical-devices"}).json(); },
      },
      value_);
  // A member of a local object is not moved by a plain return, so without the explicit move the
  // list would be copied.
  return std::move(a.list);
}

// Names the place a run works on, so that two runs on the same place can be recognised by equal
// keys. The suffix keeps different operations in one output root apart: "/out#extraction" is not
// "/out#synthesis". Commands without a case of their own have no key.
std::optional<std::string> EngineCommand::activeRunKey() const {
  return std::visit(Overloaded{
                        [](const JobControl& c) -> std::optional<std::string> {
                          // Only the run itself has a key. Status, pause, resume and cancel have
                          // none, so they never share one with the run of the job they address.
                          if (c.kind != JobControl::Kind::run) return std::nullopt;
                          return standardizedPathText(c.jobDirectory);
                        },
                        [](const ExecuteExtraction& c) -> std::optional<std::string> {
                          // "/out", "/out/" and "/out/." all give "/out#extraction".
                          return standardizedPathText(c.outputRoot) + "#extraction";
                        },
                        [](const ExecuteSynthesis& c) -> std::optional<std::string> {
                          return standardizedPathText(c.outputRoot) + "#synthesis";
                        },
                        [](const ExecuteSdkValidation& c) -> std::optional<std::string> {
                          return standardizedPathText(c.outputRoot) + "#sdk-validation";
                        },
                        [](const RenderWatermarkedPreview& c) -> std::optional<std::string> {
                          // The folder that holds the preview folder: standardized first, so
                          // that "p/.." or a trailing separator cannot make it name another
                          // parent.
                          const std::filesystem::path folder(standardizedPathText(c.outputDirectory));
                          // For "/p/preview/" the folder becomes "/p/preview" and the key
                          // "/p#watermarked-preview". With the trailing slash left on, parent_path
                          // would give "/p/preview" itself. Two preview folders side by side
                          // therefore have the same key.
                          return standardizedPathText(folder.parent_path()) + "#watermarked-preview";
                        },
                        [](const auto&) -> std::optional<std::string> { return std::nullopt; },
                    },
                    value_);
}

// Gives the time and output limits of commands that are run once and read to the end. The
// catch-all gives nothing, and EngineClient reads the value without testing it, so a command sent
// through runDecoded needs its own entry here.
std::optional<BoundedRunLimits> EngineCommand::boundedRun() const {
  return std::visit(Overloaded{
                        [](const IndexClip&) -> std::optional<BoundedRunLimits> { return kIndexRun; },
                        [](const ProbeBrawProfile&) -> std::optional<BoundedRunLimits> { return kShortRun; },
                        [](const SynthesizeVideoOnly&) -> std::optional<BoundedRunLimits> { return kSynthesisRun; },
                        [](const SynthesizeWithSound&) -> std::optional<BoundedRunLimits> { return kSynthesisRun; },
                        [](const RebuildProRes&) -> std::optional<BoundedRunLimits> { return kLongRun; },
                        [](const RebuildWithReference&) -> std::optional<BoundedRunLimits> { return kLongRun; },
                        [](const auto&) -> std::optional<BoundedRunLimits> { return std::nullopt; },
                    },
                    value_);
}

// Looks only at the form of the values and opens no file, so a passing command can still fail in
// the engine. Each case names its values in the order in which a refusal should be reported.
common::Status EngineCommand::check() const {
  Checks k;
  std::visit(
      Overloaded{
          [&](const ProfileReferenceAudio& c) { k.path(c.file, "file"); },
          [&](const ProbeBrawProfile& c) { k.path(c.file, "file"); },
          [&](const IndexClip& c) { k.path(c.file, "file"); },
          [&](const SynthesizeVideoOnly& c) {
            k.path(c.framePack, "frame pack")
                .path(c.profileTemplate, "profile template")
                .path(c.output, "output")
                .path(c.report, "report");
          },
          [&](const SynthesizeWithSound& c) {
            k.path(c.framePack, "frame pack")
                .path(c.profileTemplate, "profile template")
                .path(c.soundPack, "sound pack")
                .path(c.soundManifest, "sound manifest")
                .path(c.output, "output")
                .path(c.report, "report");
          },
          [&](const RebuildProRes& c) { k.path(c.source, "source").path(c.output, "output").path(c.report, "report"); },
          [&](const RebuildWithReference& c) {
            k.path(c.source, "source");
            // A rebuild may have no reference, but one that is given must be an absolute path like
            // the others.
            if (c.reference) k.path(*c.reference, "reference");
            k.path(c.output, "output").path(c.report, "report");
          },
          [&](const PhysicalDevicePreflight& c) {
            // A text, passed unchanged; only one that could pass for an option
            // is refused.
            if (c.identitySha256.empty() || c.identitySha256.front() == '-')
              k.refuse("the engine command's device identity is not an identity: " + c.identitySha256);
          },
          [&](const Create& c) { k.path(c.jobsRoot, "jobs root").path(c.source, "source"); },
          [&](const JobControl& c) { k.path(c.jobDirectory, "job folder"); },
          [&](const ExecuteExtraction& c) {
            // The output root and the three names are checked together with the digests because
            // all of them reach the command line. The words given here appear in the refusal, as
            // in "the engine command's source digest is not 64 lower-case hexadecimal digits".
            k.path(c.source, "source")
                .path(c.diagnosisReport, "diagnosis report")
                .path(c.outputRoot, "output root")
                .names(c.names)
                .digest(c.sourceSha256, "source digest")
                .digest(c.embeddedCatalogSha256, "catalog digest");
          },
          [&](const ExecuteSynthesis& c) {
            k.path(c.framePack, "frame pack")
                .path(c.extractionManifest, "extraction manifest")
                .path(c.healthyProfile, "healthy profile")
                .path(c.outputRoot, "output root")
                .names(c.names)
                .digest(c.extractionManifestSha256, "extraction manifest digest")
                .digest(c.healthyProfileSha256, "healthy profile digest");
          },
          [&](const ExecuteSdkValidation& c) {
            k.path(c.synthesizedBraw, "synthesized recording")
                .path(c.synthesisReport, "synthesis report")
                .path(c.sdkHelper, "frame validator")
                .path(c.outputRoot, "output root")
                .names(c.names)
                .digest(c.sourceSha256, "recording digest")
                .digest(c.synthesisReportSha256, "synthesis report digest")
                .digest(c.sdkHelperSha256, "frame validator digest");
          },
          [&](const RenderWatermarkedPreview& c) {
            k.path(c.synthesizedBraw, "synthesized recording")
                .path(c.synthesisReport, "synthesis report")
                .path(c.sdkValidationReport, "validation report")
                .path(c.sdkHelper, "frame validator")
                .path(c.outputDirectory, "preview folder");
          },
          [&](const PhysicalDevices&) {},
      },
      value_);
  // Success if nothing was refused, otherwise the first refusal as an invalid_input error.
  return k.result();
}

}  // namespace app
