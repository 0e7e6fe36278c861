/*
 * Counterpart of the JSON_RECORD_EXTERN at the end of local_jobs.h.
 */
#include "app/records/engine/local_jobs.h"

JSON_RECORD_INSTANTIATE(app::LocalJobStatusReport)
