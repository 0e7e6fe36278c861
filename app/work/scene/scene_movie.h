// A scene's preview movie: an MPEG-4 file with one H.264 track (960 × 540, 50 pictures a
// second, no B-frames, at most 50 frames from one key frame to the next, the encoder's default
// quality, no sound), picture k presented at k/50 s and the file lasting count/50 s. Every
// picture is the scene's picture at that position drawn by PreviewMovie::render with the caption
// "Mogelijk deel · speelt af op 50 fps · geen geluid" and the counter.
//
// Pictures are drawn on max(1, lanes) lanes at once and appended strictly in position order. A
// new drawing starts only after a picture was appended, so at most that many pictures are being
// drawn or wait their turn, whatever the count; every picture is drawn exactly once.
//
// Blocking for the whole movie and calling FFmpeg: run it on a worker, never on the GUI thread.
// The drawing runs on threads of the call's own, which all end before it returns.
#pragma once

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "app/base/core/task_token.h"
#include "app/records/fragments/fragment_catalog.h"
#include "common/result.h"

namespace app::SceneAnalysisIO {

inline constexpr int kMovieRate = 50;
inline constexpr int kMovieKeyFrameDistance = 50;

// The scene's picture at a position, 0 ... count − 1. Called from several threads at once.
using MoviePicture = std::function<common::Result<QImage, FragmentError>(int64_t position)>;

// Writes `output`, which must not exist (already_exists otherwise), as the scene's movie of
// `count` pictures. Fails with the first failure of a drawing (the picture source's, or the
// renderer's as invalidAsset or its system error), the writer's error, or the cancellation (an
// error of kind ErrorKind::interrupted), which the token is asked for before every drawing and
// between appends. On every failure the remaining drawings end first and no file is left at
// output. A negative count, or one above what the renderer counts, is invalidAsset.
common::Result<void, FragmentFailure> movie(int64_t count, const std::filesystem::path& output, int64_t lanes,
                                            const MoviePicture& image, const CancellationToken& token);

}  // namespace app::SceneAnalysisIO
