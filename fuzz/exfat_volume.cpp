// The exFAT readers as the scan's allocation analysis runs them on a source: partition discovery,
// each probed volume's boot region and geometry, the root directory through its FAT chain, the
// entry sets present and deleted, the active allocation bitmap, and the classification of
// candidate ranges spread over the input; the whole report written as the scan report writes it,
// piece by piece, and compared with the text of its tree.
#include <string>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "engine/filesystems/exfat_analysis.h"
#include "fuzz/support/exfat_seeds.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  // Eight ranges across the input, each validated, and one group over all of them.
  std::vector<exfat::CandidateSpan> candidates;
  const uint64_t step = std::max<uint64_t>(size / 8, 1);
  for (uint64_t at = 0; at < size && candidates.size() < 8; at += step)
    candidates.push_back({at, std::min<uint64_t>(at + step, size), true});
  std::vector<exfat::GroupSpan> groups;
  if (!candidates.empty()) groups.push_back({1, 0, static_cast<uint64_t>(size), 0});

  auto report = exfat::analyze_exfat_allocation(source, candidates, groups, 512);
  if (!report.ok()) return 0;  // the first two sectors are not there
  if (report->candidate_correlations.size() > candidates.size()) fuzz::fail("more correlations than candidates");
  // The report writes the section from its record piece by piece: the text must be that of the
  // tree built by hand, in both layouts.
  const json::Value tree = exfat::to_json(*report);
  for (const bool pretty : {true, false}) {
    std::string text;
    auto sink = [&](std::string_view piece) {
      text.append(piece);
      return common::ok();
    };
    json::PrettyWriter pretty_writer(sink, 61);
    json::CompactWriter compact_writer(sink, 61);
    json::DocumentWriter& w = pretty ? static_cast<json::DocumentWriter&>(pretty_writer) : compact_writer;
    if (!json::write(w, *report).ok() || !w.finish().ok()) fuzz::fail("the streamed report failed");
    if (text != (pretty ? json::write_pretty(tree) : json::write_compact(tree)))
      fuzz::fail("the streamed report differs from the tree's text");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) { fuzz::add_disk_seeds(seeds); }
