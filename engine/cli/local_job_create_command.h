// Command layer of "local-job-create": checks the names, the limits and that the job id is
// free before the source is read, hashes the source once through its retained read-only
// handle, records it, and creates the job (job_controller.h). The status report goes into
// `out` as text lines or one pretty JSON document; on failure nothing does, and no job is
// visible.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/jobs/job_controller.h"

namespace cli {

// Names given to a job whose options leave them out.
inline constexpr const char* kDefaultOperationId = "video-diagnosis";
inline constexpr const char* kDefaultOutputRole = "diagnosis-report";

common::Status run_local_job_create(const LocalJobCreateArgs& args, const job_controller::JobServices& services,
                                    std::string& out);

// The dispatch arm.
common::Status local_job_create_arm(const Command& command, std::string& out);

}  // namespace cli
