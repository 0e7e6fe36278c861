/*
 * Instantiates the JSON record code for the watermarked preview report.
 */
#include "app/records/engine/watermarked_preview.h"

JSON_RECORD_INSTANTIATE(app::WatermarkedPreviewReport)
