// The engine client's command operations against the plain tools, in one run:
// - "local-job-status" of a job on the demo's generated card, run by the real engine through
//   execute() and decoded, at most 1.2 times as long as posix_spawn and waitpid of the same
//   command (output to a file) plus decoding that saved output (medians of 20);
// - the synthesis run's report of 100,000 frames (over 32 MiB) named by the run's "Report: "
//   line, read from its file, hashed and decoded by synthesizeGroupVideoOnly (the engine
//   stand-in prints the line), at most 1.2 times as long as `sha256sum` of the file plus
//   json::StreamReader passing over it (best of three each); the peak resident size grows by
//   less than 16 MiB meanwhile.
//
// and, once, the recovery chain through the client on a generated card of one recording of that
// many frames (real engine): the job's diagnosis, the extraction and the synthesis, whose report
// (over 32 MiB at 100,000 frames, past what execute() takes) comes back with the digest that
// `sha256sum` gives. The card and the run's files take about 2.5 GiB of the scratch folder.
//
//   app_engine_commands_bench [frames, default 100000]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/clients/engine/engine_client.h"
#include "build_paths.h"
#include "common/json_stream.h"
#include "platform/document_file.h"
#include "support/app_synthesis_report.h"
#include "support/bundle_builders.h"
#include "support/diagnosis_identity.h"
#include "support/limit_check.h"
#include "support/movie_builder.h"
#include "support/read_file.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "support/settled_files.h"
#include "support/scratch_dir.h"

// Three blocks share one scratch folder, but each builds its own bundle and client. The first two
// time a client call against the same work done with plain tools, and check the ratio. The third
// is judged on its results alone and only prints its time: the job's diagnosis supplies the
// identities for the extraction, whose output and report then feed the synthesis. A step that
// fails ends the program through fail(), while a missed limit clears `ok` and lets the next block
// run.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using bench_support::check;
using bench_support::median;
using Clock = std::chrono::steady_clock;

using bench_support::seconds_since;

// Exit status 2 marks a run that could not be measured, apart from the 1 that main returns for a
// missed limit or a wrong chain result. Being noreturn, it lets callers use a result straight
// after testing it.
[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(2);
}

// Adds the client error's message in square brackets when the failure carries one, as in "text
// [message]"; without one the description stands alone.
std::string describe(const app::EngineFailure& failure) {
  std::string text = failure.description().toStdString();
  if (failure.clientError()) text += " [" + failure.clientError()->message() + "]";
  return text;
}

// posix_spawn and waitpid with standard output to `output`; the seconds it took.
double spawnInto(const std::vector<std::string>& arguments, const std::string& output) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child opens the file itself, so that cost is part of the measured time. O_TRUNC clears the
  // last round's output, of which a shorter new one would otherwise leave a tail.
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) fail("posix_spawn failed");
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double took = seconds_since(start);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(arguments[0] + " failed");
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  // Sets the size of the second and third blocks; the status block does not depend on it.
  const uint64_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000;
  bool ok = true;
  test_support::ScratchDir scratch;

  {
    const auto bundle = app_test::engineBundle(scratch.path() / "real", "Resources", app_test::realEngine());
    app::EngineClient client(app::MainBundle::of(bundle.tree.executable));
    bench_support::let_copied_programs_settle();
    const fs::path card = scratch.path() / "card.img", root = scratch.path() / "workspace";
    fs::create_directories(root);
    if (!bench_support::run_program({DOVRIN_SAMPLE_IMAGE, card.string(), "--size-mib", "16"})) fail("no card");
    const auto created = client.createJob(root, card, app::JobSourceKind::forensicImage);
    if (!created) fail("local-job-create: " + describe(created.error()));
    const fs::path job = created->jobDirectory;
    const std::string saved = (scratch.path() / "status.json").string();
    std::vector<double> through, plain;
    for (int round = 0; round < 20; ++round) {
      auto start = Clock::now();
      const auto status = client.status(job);
      through.push_back(seconds_since(start));
      if (!status) fail("local-job-status: " + describe(status.error()));
      // This time covers the child alone. Reading the saved file back is left out, because the
      // clock is restarted after it, and the decoding time is then added: 5.0 ms of spawning and
      // 0.2 ms of decoding make one sample of 5.2 ms.
      double spawned = spawnInto({bundle.engine().string(), "local-job-status", job.string(), "--format", "json"}, saved);
      const std::string output = bench_support::read_file(saved).value_or("");
      start = Clock::now();
      if (!app::decodeEngineDocument<app::LocalJobStatusReport>(output)) fail("the saved status does not decode");
      plain.push_back(spawned + seconds_since(start));
    }
    std::printf("local-job-status: through the client %.2f ms, posix_spawn + decoding %.2f ms\n",
                median(through) * 1e3, median(plain) * 1e3);
    ok &= check("status() / (posix_spawn + decoding its saved output)", median(through) / median(plain), 1.2, "x");
  }

  {
    const auto bundle = app_test::engineBundle(scratch.path() / "standin");
    const fs::path outputs = scratch.path() / "outputs";
    fs::create_directories(outputs);
    // fs::canonical needs an existing path, so the folder is created first. The file name carries
    // the same three parts as the command below: job, synthesize, braw.
    const fs::path report = fs::canonical(outputs) / "recovery-run-job-synthesize-braw.json";
    const uint64_t size = bench_support::write_synthesis_run_report(report.string(), frames).size();
    // The escaped \\n puts a backslash and an n into the scenario text as part of what is to be
    // printed, while the last \n is a real line end that closes the scenario entry.
    bundle.scenario("execute-synthesis\tprint-out\tReport: " + report.string() + "\\n\n");
    app::EngineClient client(app::MainBundle::of(bundle.tree.executable));
    const app::engine_commands::ExecuteSynthesis command{
        "/pack.bin", "/pack.json", "/profile.braw", outputs, 1, {"job", "synthesize", "braw"},
        std::string(64, 'a'), std::string(64, 'b')};
    // Has the programs hashed before the loop, so that the first timed round does not pay for it.
    if (!client.descriptor()) fail("no descriptor");

    // Both start far above any real time, so the first round replaces them and the smallest of
    // three rounds remains.
    double read = 1e9, tools = 1e9;
    uint64_t growth = 0;
    std::string digest;
    for (int round = 0; round < 3; ++round) {
      bench_support::reset_peak_resident();
      // Just after the reset the peak equals the current resident size, which makes it the
      // baseline. The peak can only rise until the next reset, so the unsigned subtraction below
      // cannot wrap.
      const uint64_t before = bench_support::status_bytes("VmHWM");
      auto start = Clock::now();
      const auto outcome = client.synthesizeGroupVideoOnly(command);
      read = std::min(read, seconds_since(start));
      growth = std::max(growth, bench_support::status_bytes("VmHWM") - before);
      if (!outcome) fail("synthesis: " + describe(outcome.error()));
      if (outcome->report.synthesis.videoFrames != static_cast<int64_t>(frames)) fail("wrong frame count");
      digest = outcome->reportSha256;

      // One clock spans both plain steps, sha256sum first and the pass over the JSON second, since
      // the client's time also covers hashing and decoding together.
      start = Clock::now();
      const auto summed = bench_support::run_program({"/usr/bin/sha256sum", report.string()});
      platform::UniqueFd fd(::open(report.c_str(), O_RDONLY | O_CLOEXEC));
      platform::DocumentBytes bytes(fd.get(), size);
      json::StreamReader in(bytes);
      if (!summed || !in.skip_value().ok() || !in.finish().ok()) fail("sha256sum or skipping failed");
      tools = std::min(tools, seconds_since(start));
      // sha256sum prints 64 hex digits and then the file name, so the first 64 characters are the
      // digest. The comparison comes after the clock is read and costs the tools nothing.
      if (summed->substr(0, 64) != digest) fail("the digest differs from sha256sum's");
    }
    std::printf("synthesis run report, %llu frames, %.1f MiB: read, hashed and decoded %.3f s, sha256sum + skipping "
                "%.3f s, peak resident growth %.2f MiB\n",
                static_cast<unsigned long long>(frames), size / 1048576.0, read, tools, growth / 1048576.0);
    ok &= check("synthesis report read / (sha256sum + skipping)", read / tools, 1.2, "x");
    // Takes the largest growth of the three rounds, unlike the times, where the best round counts;
    // one round over the limit is enough to miss it.
    ok &= check("peak resident growth while the report is read", growth / 1048576.0, 16.0, "MiB");
  }
  {
    const auto bundle = app_test::engineBundle(scratch.path() / "chain", "Resources", app_test::realEngine());
    app::EngineClient client(app::MainBundle::of(bundle.tree.executable));
    const fs::path card = scratch.path() / "long.img", root = scratch.path() / "jobs",
                   outputs = scratch.path() / "runs";
    fs::create_directories(root);
    fs::create_directories(outputs);
    if (!bench_support::run_program({DOVRIN_SAMPLE_IMAGE, card.string(), "--recordings", "1",
                                     "--frames-per-recording", std::to_string(frames)}))
      fail("no long card");
    // Started after the card is made, so the printed time runs from creating the job to the last
    // digest check, with the profile's building and the sha256sum runs included.
    const auto start = Clock::now();
    const auto created = client.createJob(root, card, app::JobSourceKind::forensicImage);
    if (!created) fail("local-job-create: " + describe(created.error()));
    const auto ran = client.run(created->jobDirectory);
    // A run may succeed and still carry no result, so both are tested before the path is taken
    // from it.
    if (!ran || !ran->snapshot.result) fail("local-job-run failed");
    const std::string diagnosis = ran->snapshot.result->canonicalPath;
    // Reads the group and the source and catalog digests out of the diagnosis just written, so
    // that the extraction names the same card and catalog as that report.
    const auto identity = bench_support::diagnosis_identity(diagnosis, frames);
    if (!identity) fail("cannot read the diagnosis report's identities");
    const auto group = static_cast<int64_t>(identity->group_id);
    const auto extracted = client.extractGroup({card, diagnosis, outputs, group, app::JobSourceKind::forensicImage,
                                                {"long", "extract", "frames"}, identity->source_sha256,
                                                fs::file_size(card), identity->catalog_sha256});
    if (!extracted) fail("extraction: " + describe(extracted.error()));
    const auto profileBytes = movie_builder::braw_movie(movie_builder::reference_clip({})).bytes;
    const fs::path profile = scratch.path() / "profile.braw";
    // The temporary stream is closed at the end of this statement, so the whole profile is in the
    // file before sumOf reads it for the synthesis.
    std::ofstream(profile, std::ios::binary).write(reinterpret_cast<const char*>(profileBytes.data()),
                                                   static_cast<std::streamsize>(profileBytes.size()));
    // The report that the extraction wrote serves as the manifest of the synthesis.
    const fs::path manifest = extracted->output.reportPath;
    const auto sumOf = [](const fs::path& file) {
      const auto printed = bench_support::run_program({"/usr/bin/sha256sum", file.string()});
      if (!printed) fail("sha256sum failed");
      return printed->substr(0, 64);
    };
    // The digests of the manifest and the profile come from sha256sum rather than from the client,
    // and are computed before the call starts.
    const auto synthesized = client.synthesizeGroupVideoOnly({extracted->output.path, manifest, profile, outputs, group,
                                                              {"long", "synthesize", "braw"}, sumOf(manifest),
                                                              sumOf(profile)});
    if (!synthesized) fail("synthesis: " + describe(synthesized.error()));
    const uint64_t reportBytes = fs::file_size(synthesized->reportPath);
    // Needs both the full frame count and a digest equal to sha256sum's; either one failing prints
    // WRONG and makes the exit status 1.
    const bool whole = synthesized->report.synthesis.videoFrames == static_cast<int64_t>(frames) &&
                       synthesized->reportSha256 == sumOf(synthesized->reportPath);
    std::printf("the chain on %llu frames: %.1f s; synthesis report %.1f MiB, %s\n",
                static_cast<unsigned long long>(frames), seconds_since(start), reportBytes / 1048576.0,
                whole ? "every frame, the digest sha256sum gives" : "WRONG frames or digest");
    ok &= whole;
  }
  return ok ? 0 : 1;
}
