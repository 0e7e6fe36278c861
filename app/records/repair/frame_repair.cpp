/*
 * Instantiates the JSON record code that the header declares extern.
 */
#include "app/records/repair/frame_repair.h"

JSON_RECORD_INSTANTIATE(app::FrameRepair)
