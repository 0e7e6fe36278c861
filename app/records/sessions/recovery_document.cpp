#include "app/records/sessions/recovery_document.h"

#include "app/records/engine/engine_document.h"
#include "platform/document_file.h"

namespace app {

std::string RecoveryDocumentError::message() const {
  switch (kind_) {
    case Case::outputTooLarge: return "output too large";
    case Case::invalidJSON: return "invalid JSON: " + detail_;
    case Case::passedOn: return error_.text();
  }
  return {};
}

namespace detail {

common::Result<void, RecoveryDocumentError> readRecoveryDocument(
    const std::string& path, std::string_view role, uint64_t maximumBytes, std::string_view recordName,
    const std::function<common::Status(json::StreamReader&)>& read) {
  const platform::DocumentRules rules{.role = role, .maximum_bytes = maximumBytes};
  auto opened = platform::open_document(path, rules);
  if (!opened.ok()) {
    // The refusals of a file that is not regular or is too large carry no system error; every
    // failure of the system itself does, and is passed on.
    const common::Error& error = opened.error();
    if (error.os_error == 0 && error.kind == common::ErrorKind::invalid_input)
      return RecoveryDocumentError::outputTooLarge();
    return RecoveryDocumentError::passedOn(std::move(opened).error());
  }
  const platform::OpenDocument document = std::move(opened).value();
  platform::DocumentBytes bytes(document.fd.get(), static_cast<uint64_t>(document.status.st_size));
  json::StreamReader in(bytes);
  common::Status status = read(in);
  if (status.ok()) status = in.finish();
  if (status.ok()) return {};
  if (bytes.failure()) return RecoveryDocumentError::passedOn(*bytes.failure());
  return RecoveryDocumentError::passedOn(decodingFailure(std::move(status).error(), recordName));
}

}  // namespace detail
}  // namespace app
