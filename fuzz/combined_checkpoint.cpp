// The reader of the single pass's checkpoint, as a resumed scan and the extension read it: the
// record, the checks of its recorded positions against the scanned range, then the running state
// restored from it (the hash state imported). Whatever it accepts
// is written again and reads back as the same record.
#include "common/json.h"
#include "engine/scan/combined_checkpoint.h"
#include "fuzz/support/checkpoint_seeds.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto document = json::parse(fuzz::text_of(data, size));
  if (!document.ok()) return 0;
  auto checkpoint = combined_scan::combined_checkpoint_from_json(*document);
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
