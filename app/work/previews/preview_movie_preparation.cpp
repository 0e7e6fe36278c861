/*
 * Turns a group's preview state into a movie and puts the outcome in the model.
 * simplePreparePreviewMovie copies what it needs from the model, waits for the destination check,
 * then has findOrWrite look up or write the movie on a worker. Both waits let the model change, so
 * results and errors pass a comparison with the generation and scan noted at the start before they
 * are stored.
 */
#include "app/work/previews/preview_movie_preparation.h"

#include <QImage>
#include <QLocale>
#include <QUrl>

#include <filesystem>
#include <optional>
#include <vector>

#include "app/base/core/localization.h"
#include "app/model/app_model.h"
#include "app/records/previews/preview_cache.h"
#include "app/work/previews/preview_movie.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Without a scan this is nullopt, and two of those compare equal, so having no scan both before
// and after counts as unchanged.
std::optional<std::string> currentScan(const AppModel& model) {
  const ScanStatus* scan = simpleScanJob(model);
  return scan ? std::optional<std::string>(scan->jobId) : std::nullopt;
}

// What the worker found or made.
using Prepared = PreviewWriteResult<std::optional<fs::path>>;

// The lookup is needed although create does its own, because create refuses an empty picture list:
// a stored movie can thus be found without pictures. With neither, the result is an empty
// optional, not an error.
Prepared findOrWrite(const fs::path& root, const std::string& key, const std::vector<QImage>& pictures,
                     const QString& caption, const CancellationToken& token) {
  auto found = PreviewMovie::load(root, key);
  if (!found.ok()) return std::move(found).error();
  if (found.value()) return found.value();
  if (pictures.empty()) return std::optional<fs::path>();
  auto created = PreviewMovie::create(pictures, root, key, caption, token);
  if (!created.ok()) return std::move(created).error();
  return std::optional<fs::path>(std::move(created).value());
}

}  // namespace

// load judges a movie by key and receipt, not by how its frames look, so a change in the rendering
// needs a new prefix here to keep older movies from being found.
std::string previewMovieKey(const QString& cacheKey, int sampleCount, const QString& locale) {
  return PreviewCache::key(QStringLiteral("movie-v2|") + cacheKey + QStringLiteral("|") + QString::number(sampleCount) +
                           QStringLiteral("|") + locale);
}

// The model is held by reference across both waits, so it has to outlive the task.
Task<void> simplePreparePreviewMovie(AppModel& model, int groupId) {
  const std::optional<QUrl> workspace = model.workspaceURL();
  if (!workspace) co_return;
  const auto known = model.simplePreviewStatuses().find(groupId);
  if (known == model.simplePreviewStatuses().end()) co_return;
  // Copied out before the first co_await, since the map may change while the task is suspended and
  // known would no longer be valid.
  const std::optional<QString> cacheKey = known->second.cacheKey;
  const int sampleCount = known->second.sampleCount;
  if (!cacheKey || sampleCount <= 0) co_return;
  // Has to be read before the first wait; taken later, it would already include the change
  // stillCurrent is meant to notice.
  const int generation = model.simplePreviewGeneration();
  const std::optional<std::string> scan = currentScan(model);
  const std::string key = previewMovieKey(*cacheKey, sampleCount, QLocale::system().name());
  const fs::path root = fs::path(workspace->toLocalFile().toStdString()) / "preview-movies-v1";
  std::vector<QImage> pictures;
  if (const auto kept = model.simplePreviews().find(groupId); kept != model.simplePreviews().end())
    pictures = kept->second;

  const auto stillCurrent = [&] {
    return model.simplePreviewGeneration() == generation && currentScan(model) == scan;
  };
  const auto record = [&](const QString& message) {
    if (!stillCurrent()) return;
    model.edit<AppModel::Property::simplePreviewMovieErrors>(
        [&](model_rows::IntToText& errors) { errors[groupId] = message; });
  };

  StorageResult<void> judged = co_await simpleValidateDestination(model, root, true);
  if (!judged.ok()) {
    if (!judged.error().cancelled()) record(judged.error().description());
    co_return;
  }
  const QString caption = localized("STEEKPROEVEN · GEEN DOORLOPENDE VIDEO");
  const CancellationToken token = co_await current_token();
  // Captures copies, so the worker touches neither the model nor this coroutine's locals.
  auto work = [root, key, pictures, caption](const CancellationToken& t) {
    return findOrWrite(root, key, pictures, caption, t);
  };
  Prepared prepared = co_await on_worker(work, token);
  if (!prepared.ok()) {
    if (!prepared.error().cancelled()) record(prepared.error().description());
    co_return;
  }
  // Nothing stored and no pictures to write from ends here without an error.
  if (!prepared.value() || !stillCurrent()) co_return;
  const QUrl movie = QUrl::fromLocalFile(QString::fromStdString(prepared.value()->string()));
  model.edit<AppModel::Property::simplePreviewMovies>([&](model_rows::IntToUrl& movies) { movies[groupId] = movie; });
}

}  // namespace app
