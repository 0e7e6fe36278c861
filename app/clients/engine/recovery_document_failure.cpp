/*
 * Translates by a switch over the error's case; passedOn alone breaks out of it and returns the
 * error held inside, converted to EngineFailure.
 */
#include "app/clients/engine/recovery_document_failure.h"

namespace app {

EngineFailure engineFailure(const RecoveryDocumentError& error) {
  switch (error.kind()) {
    case RecoveryDocumentError::Case::outputTooLarge: return EngineClientError::outputTooLarge();
    case RecoveryDocumentError::Case::invalidJSON: return EngineClientError::invalidJSON(error.detail());
    case RecoveryDocumentError::Case::passedOn: break;
  }
  return error.error();
}

}  // namespace app
