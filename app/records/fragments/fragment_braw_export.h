// The copy step of the Blackmagic RAW rebuild that other parts share: appending a whole pack
// file (frames or sound) at the end of a file that exists. Blocking: callers run it on a worker.
#pragma once

#include <cstdint>
#include <string>
#include <optional>

#include "app/base/core/task_token.h"
#include "app/records/fragments/fragment_catalog.h"
#include "common/result.h"

namespace app {

// invalidAsset for a pack that is empty, would take the destination past its limit or changes
// size while it is copied; the file system's error otherwise (a cancellation is an error of kind
// ErrorKind::interrupted).
class FragmentAppendFailure {
 public:
  FragmentAppendFailure(FragmentError error) : fragment_(error) {}
  FragmentAppendFailure(common::Error error) : system_(std::move(error)) {}
  const FragmentError* fragmentError() const { return fragment_ ? &*fragment_ : nullptr; }
  const common::Error* systemError() const { return fragment_ ? nullptr : &system_; }
  bool cancelled() const { return !fragment_ && system_.kind == common::ErrorKind::interrupted; }

 private:
  std::optional<FragmentError> fragment_;
  common::Error system_;
};

namespace FragmentBrawExport {
// Appends the whole file `pack` to the existing file `to` (never created here) when the result
// stays within `maximumBytes`, in pieces of 8 MiB, then flushes `to` to storage. The sizes are
// measured by seeking before anything is copied, so a refused pack writes nothing. `token` is
// looked at after every piece; once cancelled the copy stops there (what was written stays).
common::Result<void, FragmentAppendFailure> append(const std::string& pack, const std::string& to,
                                                   uint64_t maximumBytes);
common::Result<void, FragmentAppendFailure> append(const std::string& pack, const std::string& to,
                                                   uint64_t maximumBytes, const CancellationToken& token);
}  // namespace FragmentBrawExport

}  // namespace app
