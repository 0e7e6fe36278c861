/*
 * Plays the engine for the three kinds of rebuild from queues of prepared answers. Each function
 * handed out records its call, takes the next answer of its kind, fills in that kind's report and
 * passes it to ending(), which writes the files and returns the report or an error. The functions
 * keep a pointer to their ScriptedRebuilds, which must therefore outlive them and stay where it
 * is. Nothing is locked, so the calls must come one after another.
 */
#include "support/scripted_rebuilds.h"

#include <fstream>

namespace app::test_support {

namespace fs = std::filesystem;
namespace ofe = OriginalFileExport;

namespace {

void writeFile(const fs::path& path, uint64_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << std::string(size, 'r');
}

// Gives the full `sizeBytes` even when the file is written a byte short, which is how report and
// disk come to disagree.
rebuild_records::Output outputOf(const ScriptedAnswer& answer) {
  return {answer.sizeBytes, std::string(64, 'a'), answer.frameCount, 400};
}

// Writes what the engine writes for `answer`; false when it fails instead.
template <typename Report>
ofe::ExportResult<Report> ending(const ScriptedAnswer& answer, Report report, const fs::path& output,
                                 const fs::path& reportFile) {
  // Runs before the ending is looked at and before this call writes a file. The answer has already
  // left its queue, so changes to the queue here affect later calls only.
  if (answer.during) answer.during();
  if (answer.ending == ScriptedAnswer::Ending::cancelled) return ofe::ExportError::cancelled();
  if (answer.ending == ScriptedAnswer::Ending::fails) {
    writeFile(reportFile, 2);  // a report written before the run broke down
    return ofe::ExportError::caller("the engine stopped with exit status 1");
  }
  // The file gets just two filler bytes; the outcome and counts travel in the returned value.
  writeFile(reportFile, 2);
  if (answer.withOutput) {
    report.outputPath = output.string();
    report.output = outputOf(answer);
    // With `sizeBytes` 64 and `shortByOne` the file has 63 bytes. The subtraction is unsigned, so
    // `shortByOne` needs a size of at least 1.
    writeFile(output, answer.sizeBytes - (answer.shortByOne ? 1 : 0));
  }
  return report;
}

std::vector<ProResRebuild::OtherTrack> sound() { return {{"soun", "sowt", 0}}; }

}  // namespace

ScriptedAnswer ScriptedRebuilds::next(std::deque<ScriptedAnswer>& answers) {
  // The default answer has no output but keeps its counts, so a report file is still written.
  if (answers.empty()) return ScriptedAnswer::nothing("whole");
  ScriptedAnswer answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

ofe::RebuildProRes ScriptedRebuilds::rebuildProRes() {
  return [this](const fs::path& source, const fs::path& output, const fs::path& report, bool onlyIfDamaged) {
    // Recorded before the answer is taken, so failed and cancelled calls are counted as well.
    calls.push_back({"prores", source, std::nullopt, output, report, onlyIfDamaged});
    const ScriptedAnswer answer = next(prores);
    ProResRebuild built{.schemaVersion = 1, .outcome = answer.outcome};
    if (answer.withCounts)
      built.frames = ProResRebuild::Frames{answer.frameCount, answer.frameCount, 0, answer.lost, 0, 0};
    if (answer.withSound) built.otherTracks = sound();
    return ending(answer, std::move(built), output, report);
  };
}

ofe::RebuildPictures ScriptedRebuilds::rebuildPictures() {
  return [this](const fs::path& source, const std::optional<fs::path>& reference, const fs::path& output,
                const fs::path& report, bool onlyIfDamaged) {
    calls.push_back({"pictures", source, reference, output, report, onlyIfDamaged});
    const ScriptedAnswer answer = next(pictures);
    PictureRebuild built{.schemaVersion = 1, .outcome = answer.outcome};
    if (answer.withCounts)
      built.pictures = PictureRebuild::Pictures{answer.frameCount, answer.frameCount, answer.lost, 0, 0, 0};
    if (answer.withSound) built.otherTracks = sound();
    return ending(answer, std::move(built), output, report);
  };
}

// Here `kept` is given on its own and not worked out from the others: a test that wants 10 frames
// with 3 damaged sets `kept` to 7 itself. `withSound` has no effect on this kind.
ofe::RebuildRaw ScriptedRebuilds::rebuildRaw() {
  return [this](const fs::path& source, const std::optional<fs::path>& reference, const fs::path& output,
                const fs::path& report, bool onlyIfDamaged) {
    calls.push_back({"raw", source, reference, output, report, onlyIfDamaged});
    const ScriptedAnswer answer = next(raw);
    RawRebuild built{.schemaVersion = 1, .outcome = answer.outcome};
    if (answer.withCounts) built.frames = RawRebuild::Frames{answer.frameCount, answer.kept, answer.lost, 0};
    return ending(answer, std::move(built), output, report);
  };
}

ofe::Rebuilds ScriptedRebuilds::all(std::vector<fs::path> references, ofe::Playback playback) {
  return {[](const fs::path&) -> ofe::ExportStatus { return {}; },
          std::move(references),
          rebuildProRes(),
          rebuildPictures(),
          rebuildRaw(),
          std::move(playback)};
}

// In call order and without folders: a call with "/a/ref.braw" followed by one without a reference
// gives "ref.braw", "-".
std::vector<std::string> ScriptedRebuilds::references(const std::string& kind) const {
  std::vector<std::string> out;
  for (const ScriptedCall& call : calls)
    if (call.kind == kind) out.push_back(call.reference ? call.reference->filename().string() : "-");
  return out;
}

size_t ScriptedRebuilds::count(const std::string& kind) const {
  size_t n = 0;
  for (const ScriptedCall& call : calls) n += call.kind == kind ? 1 : 0;
  return n;
}

}  // namespace app::test_support
