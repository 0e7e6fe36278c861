// The validation-check file of a device scan: one gzip member holding one compact JSON line
// per frame candidate, then one per picture candidate, written while the candidates are
// validated so that the lines are never held in memory as a whole.
//
// Format: the ten-byte gzip header 1f 8b 08 00 00 00 00 00 00 ff (no flags, modification
// time 0, extra flags 0, operating system 255), the text deflate-compressed by ISA-L's fastest
// level (any gzip reader reads it), then the CRC-32 and the length of the text modulo 2^32,
// both little-endian. The text is deflated in pieces of 256 KiB, each primed with the 32 KiB
// of text before it and ended on a byte boundary, so that together they are one deflate
// stream, about as small as one made in a single call. The compressed bytes go to the file
// through a 1 MiB buffer. A file with no lines is still one valid gzip member.
//
// The pieces are compressed on threads of the writer's own (up to two, one fewer than the
// processors) while the caller validates the next candidates, and written in order by the
// caller; a failure there is returned by the next write() or finish(). Failures carry the
// system error alone (or the encoder's own message). A file that fails part way stays as it
// is; nothing removes it. One writer is used from one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"

namespace braw {

// "validation-checks-{process id}-{run suffix}.jsonl.gz". The process id alone can repeat (in
// one container, or for two scans of one process), so each run adds a random suffix of its own.
std::string validation_checks_file_name(uint32_t process_id, std::string_view run_suffix);

class CheckLineFile {
 public:
  // Creates `path` new, write-only, permission bits 0666 reduced by the creation mask;
  // an existing file is refused with the system error.
  static common::Result<CheckLineFile> create_new(const std::string& path);

  CheckLineFile(CheckLineFile&&) noexcept;
  CheckLineFile& operator=(CheckLineFile&&) noexcept;
  ~CheckLineFile();  // closes the file; an unfinished stream stays incomplete

  // Appends `text` (whole lines with their line feeds) to the compressed stream.
  common::Status write(std::string_view text);
  // Ends the gzip member, empties the buffer into the file and flushes the file to
  // permanent storage. Nothing may be written afterwards.
  common::Status finish();

 private:
  struct Impl;
  explicit CheckLineFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace braw
