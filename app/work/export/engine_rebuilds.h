// The export's rebuild and playback functions as the application passes them: the engine
// client's three rebuilds ("rebuild-prores", "rebuild-h26x", "rebuild-crm" / "-nev" / "-r3d",
// each stopped with the call's cancellation) and the playback check of a rebuilt movie. The
// engine client's cancellation becomes the export's; any other failure keeps its text.
#pragma once

#include <filesystem>
#include <vector>

#include "app/base/core/task_token.h"
#include "app/clients/engine/engine_client.h"
#include "app/work/export/rebuild_stage.h"

namespace app::OriginalFileExport {

// `client` must outlive the export's call.
Rebuilds engineRebuilds(EngineClient& client, Validate validate, std::vector<std::filesystem::path> references,
                        const CancellationToken& token);
// PlaybackCheck::judge, stopped with `token`.
Playback judgedPlayback(const CancellationToken& token);

}  // namespace app::OriginalFileExport
