/*
 * Instantiates the JSON record of the watermarked preview report.
 */
#include "app/engine_client/documents/watermarked_preview.h"

JSON_RECORD_INSTANTIATE(app::WatermarkedPreviewReport)
