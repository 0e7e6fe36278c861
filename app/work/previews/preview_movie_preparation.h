// The watermarked preview movie of a found recording group, found or made for the wizard's
// preview queue and gallery and published in the model: its file in simplePreviewMovies, or the
// sentence of what went wrong in simplePreviewMovieErrors. On the GUI thread; the lookup (which
// hashes up to 8 MiB) and the write run on a worker.
#pragma once

#include <QString>

#include <string>

#include "app/base/core/task.h"

namespace app {

class AppModel;

// The key of a group's movie: it changes with the preview pictures' cache entry, their number
// and the process's locale ("movie-v2|<cacheKey>|<count>|<locale>", hashed).
std::string previewMovieKey(const QString& cacheKey, int sampleCount, const QString& locale);

// Never fails. A model without workspace, or a group without preview status, cache key or
// samples, is left as it is. The movies folder ("preview-movies-v1" in the workspace) must pass
// the destination check; a stored valid movie is published even without pictures in memory,
// and with pictures a missing one is written. An outcome is published only while the preview
// generation and the current scan are still those seen at the start; a cancelled write
// publishes nothing. A published movie and a recorded error of the group leave each other alone.
Task<void> simplePreparePreviewMovie(AppModel& model, int groupId);

}  // namespace app
