// The frame check of a rebuilt recording on the model: the guided restore's stop request and
// progress line, one check folder per batch in the working folder, and the note an interrupted
// check leaves there.
#pragma once

#include <filesystem>

#include "app/base/core/task.h"
#include "app/model/app_model.h"
#include "app/work/previews/full_frame_verification.h"

namespace app {

// Checks every frame of `clip` (which must hold `count` frames of `geometry`) with the frame
// validator, as many lanes as the machine allows (DecodeClip::lanesFor). Each batch decodes in
// its own folder "check-<UUID>" directly in `directory`, removed when the batch ends; the
// validator draws its smallest pictures, as only their being written is judged. The stop
// request is read as each batch starts and after each wave, when the detail line says how far
// the check is. On any failure "verification-interrupted.json" is left in `directory` (never
// replacing one; a failed write of it is ignored) and the failure is returned unchanged.
Task<EngineResult<FullFrameVerification>> simpleVerifyAllFrames(AppModel& model, std::filesystem::path clip,
                                                                 int64_t count, SimpleDisplayGeometry geometry,
                                                                 std::filesystem::path directory, int64_t groupID);

// The same with the lane count given (tests and the benchmark fix it).
Task<EngineResult<FullFrameVerification>> simpleVerifyAllFrames(AppModel& model, std::filesystem::path clip,
                                                                 int64_t count, SimpleDisplayGeometry geometry,
                                                                 std::filesystem::path directory, int64_t groupID,
                                                                 int64_t lanes);

}  // namespace app
