// An output sink for files of gigabytes written by one thread that also reads, checks and
// hashes their bytes (the rebuilt recordings): writes gather in an artifact::WriteBehindFile,
// whose own thread makes the system's writes while the caller goes on, so copying into the
// system's cache costs the caller no time. The file goes to storage while it is written
// (WriteBehindFile::Writes::streamed), so the flush of `finish` waits for the last stretches
// only, not for gigabytes that the system would otherwise have held back, and a recording of
// gigabytes never fills the cache. A failed write is returned by a later write or by `finish`. The descriptor is borrowed: destroy the sink (which waits for its thread) before
// closing it.
#pragma once

#include <string_view>

#include "common/result.h"
#include "engine/output/writer.h"
#include "engine/sources/write_behind.h"
#include "platform/file_system.h"

namespace output {

class WriteBehindSink final : public Sink {
 public:
  explicit WriteBehindSink(int fd, platform::FileSystem& fs = platform::linux_file_system());

  common::Status write(std::string_view bytes) override;
  // Every byte written out, then the file flushed fully to storage (fsync).
  common::Status finish() override;

 private:
  int fd_;
  artifact::WriteBehindFile file_;
  platform::FileSystem* fs_;
};

}  // namespace output
