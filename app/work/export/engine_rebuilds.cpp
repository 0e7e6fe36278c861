/*
 * Fills the export's Rebuilds with functions that forward to one EngineClient and translate its
 * outcome into an ExportResult. The functions made here each keep a copy of the cancellation
 * token, so the caller's own variable need not live on, while the client is held by reference.
 */
#include "app/work/export/engine_rebuilds.h"

#include "app/base/media/playback_check.h"

namespace app::OriginalFileExport {

namespace fs = std::filesystem;

namespace {

// Cancellation is tested before the text is taken; otherwise a stopped export would be reported as
// a failure with a message.
template <typename T>
ExportResult<T> exported(EngineResult<T> ran) {
  if (ran.ok()) return std::move(*ran);
  if (ran.error().cancelled()) return ExportError::cancelled();
  return ExportError::caller(ran.error().description());
}

}  // namespace

Rebuilds engineRebuilds(EngineClient& client, Validate validate, std::vector<fs::path> references,
                        const CancellationToken& token) {
  Rebuilds rebuilds;
  rebuilds.validate = std::move(validate);
  rebuilds.references = std::move(references);
  rebuilds.rebuild = [&client, token](const fs::path& source, const fs::path& output, const fs::path& report,
                                      bool onlyIfDamaged) {
    const engine_commands::RebuildProRes command{source, output, report, onlyIfDamaged};
    return exported(client.rebuildProRes(command, token));
  };
  // An absent reference is passed on as it is; the choice of what to do then lies with the client.
  rebuilds.rebuildPictures = [&client, token](const fs::path& source, const std::optional<fs::path>& reference,
                                              const fs::path& output, const fs::path& report, bool onlyIfDamaged) {
    return exported(client.rebuildPictures(source, reference, output, report, onlyIfDamaged, token));
  };
  rebuilds.rebuildRaw = [&client, token](const fs::path& source, const std::optional<fs::path>& reference,
                                         const fs::path& output, const fs::path& report, bool onlyIfDamaged) {
    return exported(client.rebuildRaw(source, reference, output, report, onlyIfDamaged, token));
  };
  rebuilds.playback = judgedPlayback(token);
  return rebuilds;
}

Playback judgedPlayback(const CancellationToken& token) {
  return [token](const fs::path& rebuilt, int64_t expected,
                 const std::vector<fs::path>& whole) -> ExportResult<PlaybackCheck> {
    auto verdict = PlaybackCheck::judge(rebuilt, expected, whole, token);
    if (verdict.ok()) return *verdict;
    // The token is asked as well as the error's kind, so after a stop any error counts as
    // cancelled. A verdict that did succeed is still returned.
    if (token.cancelled() || verdict.error().kind == common::ErrorKind::interrupted) return ExportError::cancelled();
    return std::move(verdict).error();
  };
}

}  // namespace app::OriginalFileExport
