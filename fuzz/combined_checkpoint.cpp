// The reader of the single pass's checkpoint, as a resumed scan and the extension read it: the
// record, the checks of its recorded positions against the scanned range, then the running state
// restored from it (the hash state imported). Whatever it accepts
// is written again and reads back as the same record. The streaming reader the scan runs on
// the file agrees with the tree reader: the same acceptance and record, and the digest of the
// bytes it read.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/json.h"
#include "common/sha256.h"
#include "engine/scan/combined_checkpoint.h"
#include "fuzz/support/checkpoint_seeds.h"
#include "fuzz/support/fuzz_target.h"

namespace {

// The input as the open file the scan reads.
common::Result<combined_scan::CombinedCheckpoint> read_as_file(const uint8_t* data, size_t size,
                                                               std::string& sha256) {
  source::OpenDocument file;
  file.fd = platform::UniqueFd(::memfd_create("checkpoint", MFD_CLOEXEC));
  if (file.fd.get() < 0 || ::write(file.fd.get(), data, size) != static_cast<ssize_t>(size) ||
      ::lseek(file.fd.get(), 0, SEEK_SET) != 0 || ::fstat(file.fd.get(), &file.status) != 0)
    fuzz::fail("cannot make the in-memory file");
  return combined_scan::read_combined_checkpoint(file, &sha256);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto document = json::parse(fuzz::text_of(data, size));
  std::string sha256;
  auto streamed = read_as_file(data, size, sha256);
  if (!document.ok()) {
    if (streamed.ok()) fuzz::fail("the streaming reader accepts a text the tree reader refuses");
    return 0;
  }
  auto checkpoint = combined_scan::combined_checkpoint_from_json(*document);
  if (checkpoint.ok() != streamed.ok()) fuzz::fail("the streaming and the tree reader disagree on a checkpoint");
  if (checkpoint.ok() && !(*streamed == *checkpoint)) fuzz::fail("the streaming reader reads another checkpoint");
  if (streamed.ok() && sha256 != common::sha256_hex(fuzz::text_of(data, size)))
    fuzz::fail("the digest is not that of the bytes read");
  if (!checkpoint.ok()) return 0;
  const std::string text = combined_scan::checkpoint_text(*checkpoint);
  auto again = json::parse(text);
  if (!again.ok()) fuzz::fail("a checkpoint's text does not parse: " + again.error().text());
  auto reread = combined_scan::combined_checkpoint_from_json(*again);
  if (!reread.ok()) fuzz::fail("a written checkpoint is refused: " + reread.error().text());
  if (!(*reread == *checkpoint)) fuzz::fail("a written checkpoint reads back as another");
  (void)combined_scan::check_recorded_positions(*checkpoint);
  (void)combined_scan::restore_scan_state(std::move(checkpoint).value());
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  for (const auto& sample : fuzz::sample_checkpoints())
    seeds.add(sample.name + ".json", combined_scan::checkpoint_text(sample.checkpoint));
}
