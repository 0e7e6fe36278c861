// What writing a preview picture set or a preview movie fails with: one of the two write errors
// of our own (an argument that cannot name or make a valid file, or a write that failed without
// an error of the system's own), the preview workflow's finished sentence, a cancellation, or a
// system error passed on unchanged.
#pragma once

#include <QString>

#include <variant>

#include "app/records/previews/simple_preview_error.h"
#include "common/result.h"

namespace app {

enum class PreviewWriteError {
  invalidFileName,  // a key, hash, picture count or picture size that no valid file can come from
  unknown,          // the writer or the drawing failed without an error of its own
};

// The Dutch description of one of our own write errors, through localized.
QString previewWriteErrorDescription(PreviewWriteError error);

// The work was cancelled by its caller.
struct PreviewWriteCancelled {
  bool operator==(const PreviewWriteCancelled&) const = default;
};

class PreviewWriteFailure {
 public:
  PreviewWriteFailure(PreviewWriteError error) : failure_(error) {}                // NOLINT
  PreviewWriteFailure(PreviewWriteCancelled error) : failure_(error) {}            // NOLINT
  PreviewWriteFailure(SimplePreviewError error) : failure_(std::move(error)) {}    // NOLINT
  PreviewWriteFailure(common::Error error) : failure_(std::move(error)) {}         // NOLINT

  bool cancelled() const { return std::holds_alternative<PreviewWriteCancelled>(failure_); }
  // Our own write error, when it is one.
  const PreviewWriteError* writeError() const { return std::get_if<PreviewWriteError>(&failure_); }
  const common::Error* systemError() const { return std::get_if<common::Error>(&failure_); }
  // The sentence shown to the user; a system error's text as it is.
  QString description() const;

 private:
  std::variant<PreviewWriteError, PreviewWriteCancelled, SimplePreviewError, common::Error> failure_;
};

template <typename T>
using PreviewWriteResult = common::Result<T, PreviewWriteFailure>;

}  // namespace app
