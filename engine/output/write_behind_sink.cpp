/*
 * Forwards writes to a write-behind file and, at the end, drains that file before flushing the
 * descriptor.
 */
#include "engine/output/write_behind_sink.h"

namespace output {

WriteBehindSink::WriteBehindSink(int fd, platform::FileSystem& fs)
    : fd_(fd),
      file_(fd, artifact::WriteBehindFile::kDefaultCapacity, artifact::WriteBehindFile::kDefaultBuffers,
            artifact::WriteBehindFile::Writes::streamed),
      fs_(&fs) {}

common::Status WriteBehindSink::write(std::string_view bytes) { return file_.write(bytes); }

common::Status WriteBehindSink::finish() {
  // Must come first: the flush below can cover only bytes already handed to the descriptor.
  TRY(file_.flush());
  return fs_->full_flush(fd_);
}

}  // namespace output
