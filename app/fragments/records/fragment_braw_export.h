// The copy step of the Blackmagic RAW rebuild that other parts share: appending a whole pack
// file (frames or sound) at the end of a file that exists. Blocking: callers run it on a worker.
#pragma once

#include <cstdint>
#include <string>
#include <optional>

#include "app/fragments/records/fragment_catalog.h"
#include "common/result.h"

namespace app {

// invalidAsset for a pack that is empty, would take the destination past its limit or changes
// size while it is copied; the file system's error otherwise.
class FragmentAppendFailure {
 public:
  FragmentAppendFailure(FragmentError error) : fragment_(error) {}
  FragmentAppendFailure(common::Error error) : system_(std::move(error)) {}
  const FragmentError* fragmentError() const { return fragment_ ? &*fragment_ : nullptr; }
  const common::Error* systemError() const { return fragment_ ? nullptr : &system_; }

 private:
  std::optional<FragmentError> fragment_;
  common::Error system_;
};

namespace FragmentBrawExport {
// Appends the whole file `pack` to the existing file `to` (never created here) when the result
// stays within `maximumBytes`, in reads of 8 MiB, then flushes `to` to storage.
common::Result<void, FragmentAppendFailure> append(const std::string& pack, const std::string& to,
                                                   uint64_t maximumBytes);
}  // namespace FragmentBrawExport

}  // namespace app
