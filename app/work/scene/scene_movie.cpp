/*
 * Draws a movie's pictures on several threads while the calling thread feeds them to the encoder
 * in order. A lane claims the next position, draws it without the lock and parks the frame in a
 * map; the caller waits for the position it needs, takes it out, appends it and thereby opens the
 * window for another drawing. Counters, parked frames and outcome sit behind one mutex and one
 * condition variable. The lanes are joined before the outcome is read or the writer finished.
 */
#include "app/work/scene/scene_movie.h"

#include <climits>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/base/core/localization.h"
#include "app/base/media/h264_writer.h"
#include "app/base/media/movie_reader.h"
#include "app/work/previews/preview_movie.h"

namespace app::SceneAnalysisIO {
namespace {

// What the drawing lanes and the appending caller share, under one lock.
struct Lanes {
  std::mutex lock;
  std::condition_variable changed;
  int64_t nextDraw = 0;
  int64_t nextAppend = 0;
  std::map<int64_t, QImage> pending;
  std::optional<FragmentFailure> failure;  // the first one
  // An exception may not leave a thread's function, so a lane keeps it here and the caller
  // rethrows it after the join.
  std::exception_ptr fault;
  bool stop = false;

  // Takes the lock itself, so a caller must not hold it. A later failure is dropped, as is one
  // that follows a fault.
  void fail(FragmentFailure f) {
    const std::lock_guard held(lock);
    if (!failure && !fault) failure = std::move(f);
    changed.notify_all();
  }
};

FragmentFailure rendererFailure(const PreviewWriteFailure& failure) {
  if (failure.cancelled()) return FragmentFailure(media::cancelled());
  if (const common::Error* error = failure.systemError()) return FragmentFailure(*error);
  return FragmentError::invalidAsset;
}

}  // namespace

common::Result<void, FragmentFailure> movie(int64_t count, const std::filesystem::path& output, int64_t lanes,
                                            const MoviePicture& image, const CancellationToken& token) {
  // The renderer takes position and count as int; this bound keeps both casts below lossless.
  if (count < 0 || count > INT_MAX) return FragmentError::invalidAsset;
  const QString caption = localized("Mogelijk deel · speelt af op 50 fps · geen geluid");
  media::H264Settings settings;
  settings.width = PreviewMovie::frameWidth;
  settings.height = PreviewMovie::frameHeight;
  settings.frameRate = kMovieRate;
  settings.keyFrameDistance = kMovieKeyFrameDistance;
  settings.bFrames = 0;
  settings.bitRate = std::nullopt;
  // The writer removes the file when it goes before the movie completed.
  auto writer = TRY(media::H264Writer::create(output, settings));

  // With a window of 0 no lane would start and the caller would wait forever for position 0.
  const int64_t window = std::max<int64_t>(1, lanes);
  const auto shared = std::make_shared<Lanes>();
  // A cancellation wakes the caller waiting for its next picture.
  const CancellationToken::Registration woken = token.onCancel([shared] {
    // Taking the lock first keeps the wake-up from falling between the caller's look at the token
    // and its sleep.
    const std::lock_guard held(shared->lock);
    shared->changed.notify_all();
  });

  const auto draw = [&, shared] {
    for (;;) {
      int64_t position = 0;
      {
        std::unique_lock held(shared->lock);
        // With a window of 2 and nothing appended, positions 0 and 1 are claimed and 2 waits until
        // 0 was appended.
        shared->changed.wait(held, [&] {
          return shared->stop || shared->failure || shared->fault || shared->nextDraw >= count ||
                 shared->nextDraw < shared->nextAppend + window;
        });
        if (shared->stop || shared->failure || shared->fault || shared->nextDraw >= count) return;
        position = shared->nextDraw++;
      }
      try {
        if (token.cancelled()) return shared->fail(FragmentFailure(media::cancelled()));
        auto picture = image(position);
        if (!picture.ok()) return shared->fail(picture.error());
        auto frame = PreviewMovie::render(picture.value(), caption, static_cast<int>(position),
                                          static_cast<int>(count), double(position) / kMovieRate);
        if (!frame.ok()) return shared->fail(rendererFailure(frame.error()));
        const std::lock_guard held(shared->lock);
        shared->pending.emplace(position, std::move(frame).value());
        shared->changed.notify_all();
      } catch (...) {
        const std::lock_guard held(shared->lock);
        if (!shared->fault) shared->fault = std::current_exception();
        shared->changed.notify_all();
        return;
      }
    }
  };
  std::vector<std::thread> drawing;
  for (int64_t lane = 0; lane < std::min(window, count); ++lane) drawing.emplace_back(draw);
  const auto stopDrawing = [&] {
    {
      const std::lock_guard held(shared->lock);
      shared->stop = true;
      shared->changed.notify_all();
    }
    // Joined without the lock, which the lanes need to see stop and leave.
    for (std::thread& lane : drawing) lane.join();
    drawing.clear();
  };

  std::optional<FragmentFailure> failed;
  for (int64_t position = 0; position < count; ++position) {
    QImage frame;
    {
      std::unique_lock held(shared->lock);
      shared->changed.wait(held, [&] {
        return shared->failure || shared->fault || token.cancelled() || shared->pending.count(position);
      });
      if (shared->failure || shared->fault) break;
      if (token.cancelled()) {
        failed = FragmentFailure(media::cancelled());
        break;
      }
      auto taken = shared->pending.extract(position);
      frame = std::move(taken.mapped());
    }
    if (auto appended = writer->append(frame.constBits(), frame.bytesPerLine()); !appended.ok()) {
      failed = FragmentFailure(appended.error());
      break;
    }
    // Lets go of the picture before the window opens, so an appended one is not held beside a new
    // one.
    frame = QImage();
    const std::lock_guard held(shared->lock);
    ++shared->nextAppend;
    shared->changed.notify_all();
  }
  // After the join the shared fields can be read without the lock.
  stopDrawing();
  if (shared->fault) std::rethrow_exception(shared->fault);
  if (!failed && shared->failure) failed = std::move(shared->failure);
  if (failed) return std::move(*failed);
  if (token.cancelled()) return FragmentFailure(media::cancelled());
  TRY(writer->finish());
  return {};
}

}  // namespace app::SceneAnalysisIO
