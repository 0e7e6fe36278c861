// The labels the advanced job views show for a job's state, its phase and the recovery
// workflow's step: Dutch texts looked up in the interface language at every call, so a change
// of language shows at the next read.
#pragma once

#include <QString>

#include "app/records/engine/job_enums.h"

namespace app {

QString label(LocalJobState state);
QString label(LocalJobPhase phase);
QString label(RecoveryWorkflowPhase phase);

}  // namespace app
