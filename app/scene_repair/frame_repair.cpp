/*
 * Instantiates the JSON record code for `FrameRepair` in this unit.
 */
#include "app/scene_repair/frame_repair.h"

JSON_RECORD_INSTANTIATE(app::FrameRepair)
