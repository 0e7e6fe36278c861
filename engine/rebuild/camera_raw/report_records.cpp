/*
 * Instantiates the JSON records of the summary types declared extern in the header.
 */
#include "engine/rebuild/camera_raw/report_records.h"

JSON_RECORD_INSTANTIATE(crm_rebuild::FrameRate)
JSON_RECORD_INSTANTIATE(crm_rebuild::FrameCounts)
JSON_RECORD_INSTANTIATE(crm_rebuild::Gap)
JSON_RECORD_INSTANTIATE(crm_rebuild::OtherTrack)
