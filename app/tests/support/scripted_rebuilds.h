// The export's rebuild functions as a scripted engine: each call takes the next answer of its
// kind (outcome, rebuilt file or not, counts, a failure, a cancellation), writes what the engine
// would (the report file for every answer that is not a failure, the rebuilt file with the size
// the report gives, or one byte less) and is recorded with its arguments. A kind whose answers
// are used up answers "whole" (nothing rebuilt).
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/work/export/original_file_export.h"
#include "app/work/export/rebuild_stage.h"

namespace app::test_support {

struct ScriptedAnswer {
  enum class Ending { answers, fails, cancelled };
  std::string outcome = "rebuilt";
  Ending ending = Ending::answers;
  bool withOutput = true;      // "output" in the report (and a file written)
  bool withCounts = true;      // ProRes "frames", picture "pictures", camera-RAW "frames"
  uint64_t sizeBytes = 64;     // the reported size of the rebuilt file
  bool shortByOne = false;     // the file written one byte short of it
  uint64_t frameCount = 10;    // output.frameCount
  uint64_t kept = 10;          // camera-RAW frames.kept
  uint64_t lost = 0;           // damaged (camera-RAW, pictures) / beyond repair (ProRes)
  bool withSound = false;      // a "soun" track carried
  // Runs inside the call before it answers (cancel a token, look at the disk ...).
  std::function<void()> during;

  static ScriptedAnswer rebuilt() { return {}; }
  static ScriptedAnswer nothing(std::string outcome) {
    ScriptedAnswer answer;
    answer.outcome = std::move(outcome);
    answer.withOutput = false;
    return answer;
  }
  static ScriptedAnswer failing() {
    ScriptedAnswer answer;
    answer.ending = Ending::fails;
    return answer;
  }
  static ScriptedAnswer cancelling() {
    ScriptedAnswer answer;
    answer.ending = Ending::cancelled;
    return answer;
  }
};

struct ScriptedCall {
  std::string kind;  // "prores", "pictures", "raw"
  std::filesystem::path source;
  std::optional<std::filesystem::path> reference;
  std::filesystem::path output;
  std::filesystem::path report;
  bool onlyIfDamaged = false;
};

class ScriptedRebuilds {
 public:
  std::deque<ScriptedAnswer> prores, pictures, raw;
  std::vector<ScriptedCall> calls;

  OriginalFileExport::RebuildProRes rebuildProRes();
  OriginalFileExport::RebuildPictures rebuildPictures();
  OriginalFileExport::RebuildRaw rebuildRaw();
  // All three, with `playback`, the references and every location accepted.
  OriginalFileExport::Rebuilds all(std::vector<std::filesystem::path> references = {},
                                   OriginalFileExport::Playback playback = nullptr);

  // The references of the calls of one kind, "-" for none, by file name.
  std::vector<std::string> references(const std::string& kind) const;
  size_t count(const std::string& kind) const;

 private:
  ScriptedAnswer next(std::deque<ScriptedAnswer>& answers);
};

}  // namespace app::test_support
