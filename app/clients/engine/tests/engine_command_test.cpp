/*
 * Pins down how typed engine commands become what a runner needs: the argument list, the key of an
 * active run, the limits of a bounded run, and a refusal of bad values. Small builders give valid
 * commands for the recovery runs and the preview, and the tests use them as they are or change a
 * single field. Commands of different types are wrapped in EngineCommand, so that one table or
 * loop can hold them, and a failing table row reports its name. The expected values are written
 * out in full, so a change to an option's name, its place or a limit must be made here too.
 */
#include "app/clients/engine/engine_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace engine_command_cases {

using app::EngineCommand;
using namespace app::engine_commands;
using Strings = std::vector<std::string>;

// Three different digests, so that two digest options exchanged by mistake change the argument
// list. Each is 64 lower-case hex digits, the form check() accepts; the refusal test shows 63
// digits or upper case failing.
const std::string kDigestA(64, 'a');
const std::string kDigestB(64, 'b');
const std::string kDigestC(64, 'c');

// The defaults fit synthesis(), which is the caller; extraction() and validation() write out names
// of their own.
RunNames names(std::string role = "braw") { return {"job-1", "synthesize", std::move(role)}; }

// The source size is above 4294967295, the largest unsigned 32-bit value, so a narrowing on the
// way to the decimal text would show in the argument list.
ExecuteExtraction extraction() {
  return {"/card.img", "/jobs/j/diagnosis.json", "/out", 7, app::JobSourceKind::forensicImage,
          {"job-1", "extract", "frames"}, kDigestA, 123456789012, kDigestB};
}
// Digest A stands for the extraction manifest and B for the healthy profile. The fields are filled
// by position, so a reordered struct has to be followed here.
ExecuteSynthesis synthesis() {
  return {"/out/pack.bin", "/out/pack.json", "/profile.braw", "/out", 7, names(), kDigestA, kDigestB};
}
// The source size 42 and the 3 frame checks differ on purpose: equal numbers would hide an
// exchange of the two options. This is the builder that uses all three digests.
ExecuteSdkValidation validation() {
  return {"/out/r.braw", "/out/r.json", "/b/dovrin-frameverify-5.1", "/out", {"job-1", "validate", "sdk"},
          kDigestA, 42, kDigestB, kDigestC, "5.1", 3};
}
// The folder is a parameter because the run key depends on it. The byte limit is 64 * 1024 * 1024
// = 67108864 and must come out as plain decimal digits.
RenderWatermarkedPreview preview(std::string folder = "/out/previews/p1") {
  return {"/out/r.braw", "/out/r.json", "/out/v.json", "/b/dovrin-frameverify-6.0", std::move(folder), 9, 67108864};
}

// The arguments are the whole list in order, beginning with the subcommand; the program's own name
// is not part of it. Comparing complete vectors makes a missing, extra or misplaced argument fail.
struct ArgumentCase {
  const char* name;
  EngineCommand command;
  Strings arguments;
};

// A row must both give its list and pass check(), so the table also serves as the list of accepted
// commands that the refusal test starts from.
TEST(EngineCommandTest, ArgumentLists) {
  // Paths pass as their bytes, one argument each: blanks, quotes, letters beyond ASCII and bytes
  // that are no UTF-8 at all.
  const std::string odd = "/a b/\"q\" 'r'/é/\xff\xfe.braw";
  // The leads 0, -2 and none are separate rows because 0 is a real value: it must be written as
  // "--lead-pictures 0", while nullopt drops the option altogether. A test of the number's truth
  // instead of the optional's presence would lose the first. The candidate limit of 8000000 is in
  // no command's fields here; the list adds it by itself.
  const std::vector<ArgumentCase> cases = {
      {"reference audio", ProfileReferenceAudio{odd}, {"profile-reference-audio", odd, "--format", "json"}},
      {"probe", ProbeBrawProfile{"/p.braw"}, {"probe-braw-profile", "/p.braw", "--format", "json"}},
      {"index", IndexClip{"/c.braw"}, {"index", "/c.braw", "--format", "json"}},
      {"video only",
       SynthesizeVideoOnly{"/pack", "/t.braw", "/o.braw", "/r.json"},
       {"synthesize-video-only", "/pack", "--profile-template", "/t.braw", "--output", "/o.braw", "--report", "/r.json",
        "--max-candidates", "8000000", "--format", "json"}},
      {"with sound, lead 0 and silence",
       SynthesizeWithSound{"/pack", "/t.braw", "/s.bin", "/s.json", 0, true, "/o.braw", "/r.json"},
       {"synthesize-with-sound", "/pack", "--profile-template", "/t.braw", "--sound-pack", "/s.bin", "--sound-manifest",
        "/s.json", "--lead-pictures", "0", "--silence-when-none-found", "--output", "/o.braw", "--report", "/r.json",
        "--max-candidates", "8000000", "--format", "json"}},
      {"with sound, negative lead",
       SynthesizeWithSound{"/pack", "/t.braw", "/s.bin", "/s.json", -2, false, "/o.braw", "/r.json"},
       {"synthesize-with-sound", "/pack", "--profile-template", "/t.braw", "--sound-pack", "/s.bin", "--sound-manifest",
        "/s.json", "--lead-pictures", "-2", "--output", "/o.braw", "--report", "/r.json", "--max-candidates",
        "8000000", "--format", "json"}},
      {"with sound, no lead",
       SynthesizeWithSound{"/pack", "/t.braw", "/s.bin", "/s.json", std::nullopt, false, "/o.braw", "/r.json"},
       {"synthesize-with-sound", "/pack", "--profile-template", "/t.braw", "--sound-pack", "/s.bin", "--sound-manifest",
        "/s.json", "--output", "/o.braw", "--report", "/r.json", "--max-candidates", "8000000", "--format", "json"}},
      {"prores, only if damaged",
       RebuildProRes{"/s.mov", "/o.mov", "/r.json", true},
       {"rebuild-prores", "/s.mov", "--output", "/o.mov", "--report", "/r.json", "--format", "json",
        "--only-if-damaged"}},
      {"pictures, plain",
       RebuildWithReference{RebuildWithReference::Kind::pictures, "/s.mp4", std::nullopt, "/o.mp4", "/r.json", false},
       {"rebuild-h26x", "/s.mp4", "--output", "/o.mp4", "--report", "/r.json", "--format", "json"}},
      {"pictures, reference and only if damaged",
       RebuildWithReference{RebuildWithReference::Kind::pictures, "/s.mp4", "/ref.mp4", "/o.mp4", "/r.json", true},
       {"rebuild-h26x", "/s.mp4", "--reference", "/ref.mp4", "--output", "/o.mp4", "--report", "/r.json", "--format",
        "json", "--only-if-damaged"}},
      {"r3d", RebuildWithReference{RebuildWithReference::Kind::r3d, "/s", std::nullopt, "/o", "/r", false},
       {"rebuild-r3d", "/s", "--output", "/o", "--report", "/r", "--format", "json"}},
      {"crm", RebuildWithReference{RebuildWithReference::Kind::crm, "/s", "/x", "/o", "/r", false},
       {"rebuild-crm", "/s", "--reference", "/x", "--output", "/o", "--report", "/r", "--format", "json"}},
      {"nev", RebuildWithReference{RebuildWithReference::Kind::nev, "/s", std::nullopt, "/o", "/r", true},
       {"rebuild-nev", "/s", "--output", "/o", "--report", "/r", "--format", "json", "--only-if-damaged"}},
      {"preflight keeps the identity's case",
       PhysicalDevicePreflight{"AbC0"},
       {"physical-device-preflight", "AbC0", "--format", "json"}},
      {"create, forensic image",
       Create{"/root", "/card.img", app::JobSourceKind::forensicImage},
       {"local-job-create", "/root", "/card.img", "--source-kind", "forensic-image", "--format", "json"}},
      {"create, regular file",
       Create{"/root", "/clip.braw", app::JobSourceKind::regularFile},
       {"local-job-create", "/root", "/clip.braw", "--source-kind", "regular-file", "--format", "json"}},
      {"run", JobControl{JobControl::Kind::run, "/j"}, {"local-job-run", "/j", "--format", "json"}},
      {"status", JobControl{JobControl::Kind::status, "/j"}, {"local-job-status", "/j", "--format", "json"}},
      {"pause", JobControl{JobControl::Kind::pause, "/j"}, {"local-job-pause", "/j", "--format", "json"}},
      {"resume", JobControl{JobControl::Kind::resume, "/j"}, {"local-job-resume", "/j", "--format", "json"}},
      {"cancel", JobControl{JobControl::Kind::cancel, "/j"}, {"local-job-cancel", "/j", "--format", "json"}},
      {"extraction",
       extraction(),
       {"execute-extraction", "/card.img", "/jobs/j/diagnosis.json", "/out", "--expected-group-id", "7",
        "--source-kind", "forensic-image", "--job-id", "job-1", "--operation-id", "extract", "--output-role", "frames",
        "--source-sha256", kDigestA, "--source-size-bytes", "123456789012", "--embedded-catalog-sha256", kDigestB,
        "--format", "json"}},
      {"synthesis prints text",
       synthesis(),
       {"execute-synthesis", "/out/pack.bin", "/out/pack.json", "/profile.braw", "/out", "--expected-group-id", "7",
        "--job-id", "job-1", "--operation-id", "synthesize", "--output-role", "braw", "--extraction-manifest-sha256",
        kDigestA, "--healthy-profile-sha256", kDigestB, "--acknowledge-video-only-output", "--format", "text"}},
      {"sdk validation",
       validation(),
       {"execute-sdk-validation", "/out/r.braw", "/out/r.json", "/b/dovrin-frameverify-5.1", "/out", "--job-id",
        "job-1", "--operation-id", "validate", "--output-role", "sdk", "--source-sha256", kDigestA,
        "--source-size-bytes", "42", "--synthesis-report-sha256", kDigestB, "--sdk-helper-sha256", kDigestC,
        "--expected-sdk-version", "5.1", "--maximum-frame-checks", "3", "--acknowledge-sdk-representative-validation",
        "--format", "json"}},
      {"preview",
       preview(),
       {"render-watermarked-preview", "/out/r.braw", "/out/r.json", "/out/v.json", "/b/dovrin-frameverify-6.0",
        "/out/previews/p1", "--maximum-frames", "9", "--maximum-output-bytes", "67108864",
        "--acknowledge-derived-watermarked-preview", "--format", "json"}},
      {"devices", PhysicalDevices{}, {"physical-devices", "--format", "json"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.command.arguments(), c.arguments) << c.name;
    // The streamed text is evaluated only when the expectation fails, so error() is not asked of a
    // result that is ok.
    EXPECT_TRUE(c.command.check().ok()) << c.name << ": " << c.command.check().error().text();
  }
}

TEST(EngineCommandTest, RunKeysAreStandardizedTextAndTagged) {
  // The parameter type lets a plain command struct be passed to key(); it converts to
  // EngineCommand at the call.
  const auto key = [](const EngineCommand& command) { return command.activeRunKey(); };
  const auto run = [](std::string folder) { return EngineCommand(JobControl{JobControl::Kind::run, folder}); };
  // ".." and "." are removed as text; a trailing separator does not count.
  EXPECT_EQ(key(run("/root/jobs/a/../b")), "/root/jobs/b");
  // The expectation above fixes the literal form; this one shows that "." and the last "/" add
  // nothing, so both spellings meet in one key.
  EXPECT_EQ(key(run("/root/jobs/./b/")), key(run("/root/jobs/b")));
  // Links are not resolved: a link and its target are two keys.
  EXPECT_NE(key(run("/root/link-to-b")), key(run("/root/jobs/b")));
  // Only `run` of the job commands holds a key.
  for (const auto kind : {JobControl::Kind::status, JobControl::Kind::pause, JobControl::Kind::resume,
                          JobControl::Kind::cancel})
    EXPECT_EQ(key(JobControl{kind, "/root/jobs/b"}), std::nullopt);
  // The elements are wrapped by hand because a braced list in a range-for needs one common type.
  // The list lives as long as the loop, so the references stay valid.
  for (const EngineCommand& command :
       {EngineCommand(PhysicalDevices{}), EngineCommand(PhysicalDevicePreflight{"aa"}),
        EngineCommand(Create{"/r", "/s", app::JobSourceKind::regularFile}), EngineCommand(ProfileReferenceAudio{"/f"}),
        EngineCommand(SynthesizeVideoOnly{"/p", "/t", "/o", "/r"}), EngineCommand(IndexClip{"/f"})})
    EXPECT_EQ(key(command), std::nullopt);

  // The three recovery runs of one root have keys of their own.
  EXPECT_EQ(key(extraction()), "/out#extraction");
  // The key is the output root, "#" and a tag for the kind of run. It holds neither the group id
  // nor the job id, so two jobs with one root get equal keys for the same kind of run.
  EXPECT_EQ(key(synthesis()), "/out#synthesis");
  EXPECT_EQ(key(validation()), "/out#sdk-validation");
  // "/x/../out/" loses "x" together with "..", then the trailing separator, and ends as "/out",
  // the root the builder uses.
  auto other = extraction();
  other.outputRoot = "/x/../out/";
  EXPECT_EQ(key(other), key(extraction()));

  // Previews into two folders of one parent share the parent's key.
  EXPECT_EQ(key(preview("/out/previews/p1")), "/out/previews#watermarked-preview");
  // The trailing separator has to go before the parent is taken: the textual parent of
  // "/out/previews/p2/" would otherwise be "/out/previews/p2", and the two previews would no
  // longer share a key.
  EXPECT_EQ(key(preview("/out/previews/p2/")), key(preview("/out/previews/p1")));
  // "x/.." cancels out, which leaves "/out/previews/p3" with the parent "/out/previews".
  EXPECT_EQ(key(preview("/out/previews/x/../p3")), key(preview("/out/previews/p1")));
  EXPECT_NE(key(preview("/out/other/p1")), key(preview("/out/previews/p1")));
}

TEST(EngineCommandTest, RunnerChoice) {
  using namespace std::chrono_literals;
  // One day with 64 MiB (67108864 bytes) of output for the rebuilds, two minutes with 16 MiB
  // (16777216 bytes) for the probe.
  const app::BoundedRunLimits longRun{86400s, 64u << 20}, shortRun{120s, 16u << 20};
  // The index and the synthesis summary are decoded as they arrive: the index bounded by its
  // time-out alone, the summary by the engine's largest synthesis report.
  const app::BoundedRunLimits indexRun{120s, SIZE_MAX}, synthesisRun{86400s, 2'147'483'648u};
  EXPECT_EQ(EngineCommand(IndexClip{"/f"}).boundedRun(), indexRun);
  EXPECT_EQ(EngineCommand(ProbeBrawProfile{"/f"}).boundedRun(), shortRun);
  EXPECT_EQ(EngineCommand(SynthesizeVideoOnly{"/p", "/t", "/o", "/r"}).boundedRun(), synthesisRun);
  // Default-made commands are enough here: the limits follow from the kind of command, not from
  // its paths, and check() is not called.
  EXPECT_EQ(EngineCommand(SynthesizeWithSound{}).boundedRun(), synthesisRun);
  EXPECT_EQ(EngineCommand(RebuildProRes{}).boundedRun(), longRun);
  EXPECT_EQ(EngineCommand(RebuildWithReference{}).boundedRun(), longRun);
  // No limits means the command is not meant for the bounded runner. synthesis() belongs here
  // although SynthesizeVideoOnly above is bounded: they are different engine subcommands.
  for (const EngineCommand& command :
       {EngineCommand(ProfileReferenceAudio{"/f"}), EngineCommand(PhysicalDevices{}), EngineCommand(synthesis()),
        EngineCommand(extraction()), EngineCommand(validation()), EngineCommand(preview()),
        EngineCommand(JobControl{JobControl::Kind::run, "/j"})})
    EXPECT_EQ(command.boundedRun(), std::nullopt);
}

struct RefusalCase {
  const char* name;
  EngineCommand command;
  // Searched as a substring, so the wording around it may change. Some rows expect the refused
  // value itself, others the name of the field that holds it.
  const char* names;  // a piece of the refusal's text
};

TEST(EngineCommandTest, RefusesWhatTheEngineMustNotBeGiven) {
  // Each command below is a valid one with a single field spoilt, so a refusal can be put down to
  // that field alone.
  auto badRole = synthesis();
  badRole.names.outputRole = ".hidden";
  auto slashRole = synthesis();
  slashRole.names.outputRole = "a/b";
  auto longId = extraction();
  // One character above the longest id allowed; the end of this test shows that 64 pass.
  longId.names.jobId = std::string(65, 'j');
  auto emptyId = validation();
  emptyId.names.operationId = "";
  auto upperDigest = extraction();
  upperDigest.sourceSha256 = std::string(64, 'A');
  auto shortDigest = synthesis();
  shortDigest.healthyProfileSha256 = std::string(63, 'a');
  auto relativeRoot = validation();
  // Paths must be absolute. That also keeps a path from starting with "-", which the engine could
  // read as an option, as in the first row of the table.
  relativeRoot.outputRoot = "out";
  const std::vector<RefusalCase> cases = {
      {"a relative path that reads as an option", IndexClip{"-x.mov"}, "-x.mov"},
      {"an empty path", JobControl{JobControl::Kind::run, ""}, "empty"},
      {"a relative reference", RebuildWithReference{RebuildWithReference::Kind::crm, "/s", "r.crm", "/o", "/r"},
       "r.crm"},
      {"a relative preview folder", preview("p1"), "p1"},
      {"a relative output root", relativeRoot, "output root"},
      {"a role starting with a dot", badRole, ".hidden"},
      {"a role with a separator", slashRole, "a/b"},
      {"an id of 65 characters", longId, "job id"},
      {"an empty operation id", emptyId, "operation id"},
      {"an upper-case digest", upperDigest, "source digest"},
      {"a digest of 63 digits", shortDigest, "healthy profile digest"},
      {"an identity that reads as an option", PhysicalDevicePreflight{"--all"}, "--all"},
  };
  for (const auto& c : cases) {
    const auto checked = c.command.check();
    // An assertion that ends the test, because error() below has a meaning only for a failed
    // check.
    ASSERT_FALSE(checked.ok()) << c.name;
    EXPECT_EQ(checked.error().kind, common::ErrorKind::invalid_input) << c.name;
    EXPECT_NE(checked.error().text().find(c.names), std::string::npos) << c.name << ": " << checked.error().text();
  }
  // 64 characters of every kind allowed pass.
  auto longest = synthesis();
  // 61 letters and the three marks make exactly 64 characters. The dot is fine inside a name,
  // while a role that starts with one is refused above.
  longest.names.jobId = std::string(61, 'a') + "._-";
  EXPECT_TRUE(EngineCommand(longest).check().ok());
}

}  // namespace engine_command_cases
}  // namespace
