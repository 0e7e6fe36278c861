/*
 * Instantiates the JSON record of the local job status report.
 */
#include "app/engine_client/documents/local_jobs.h"

JSON_RECORD_INSTANTIATE(app::LocalJobStatusReport)
