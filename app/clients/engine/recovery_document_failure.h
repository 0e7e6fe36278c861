// The failures of the guided recovery's document loaders (catalog.json, carve.json) as the
// engine client's: a file that is not a bounded regular file is output too large, a wrong schema
// is invalid JSON with its English detail, and everything else is passed on as it came.
#pragma once

#include "app/clients/engine/engine_client_error.h"
#include "app/records/sessions/recovery_document.h"

namespace app {

EngineFailure engineFailure(const RecoveryDocumentError& error);

}  // namespace app
