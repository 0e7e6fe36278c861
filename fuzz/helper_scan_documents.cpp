// The helper's reading of a physical scan's documents: the input is, by its first byte, the
// engine's progress document, a group page, the older report layout, a job manifest or an
// outcome file. Whatever is accepted keeps the rules the application holds replies to: every
// relayed group within its ranges, at most 128 of them, a page's ids distinct; an accepted page
// read back from its own encoding is the same page.
#include <set>
#include <string>

#include "fuzz/support/fuzz_target.h"
#include "helper/scans/scan_documents.h"

namespace {

// Shared by the progress and page cases. Ids are collected only when distinct is set: on a page
// with ids 1, 2, 1 the third insert returns false and fails, while a progress document is not held
// to that.
void checkGroups(const std::vector<helper::HelperPhysicalScanGroupSummary>& groups, bool distinct) {
  if (groups.size() > 128) fuzz::fail("more than 128 groups accepted");
  std::set<int64_t> ids;
  for (const auto& group : groups) {
    if (!helper::validExtractionGroup(group)) fuzz::fail("an invalid group accepted");
    if (distinct && !ids.insert(group.groupId).second) fuzz::fail("a repeated group id accepted on a page");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty input has no selector byte, and size - 1 below would wrap round.
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The byte is unsigned, so the remainder is 0 to 4: byte 7 gives 7 % 5 = 2, the older layout,
  // and 4 goes to default. The seeds' first bytes follow this numbering, so a renumbered case
  // needs its seed changed too.
  switch (data[0] % 5) {
    case 0:
      if (auto progress = helper::decodeScanProgress(text)) {
        if (progress->overallBasisPoints < 0 || progress->overallBasisPoints > 10'000)
          fuzz::fail("basis points out of range accepted");
        if (progress->sourceWritesPerformed || progress->outputMediaCreated) fuzz::fail("a writing scan accepted");
        if (progress->groups)
          checkGroups({progress->groups->begin(), progress->groups->end()}, false);
      }
      break;
    case 1:
      if (auto page = helper::decodeGroupPage(text)) {
        checkGroups(*page, true);
        // Decoding once only shows that the page was accepted; encoding and decoding again catches
        // a field that the encoder drops or writes otherwise.
        const std::string again = helper::encodeGroupPage(*page);
        auto reread = helper::decodeGroupPage(again);
        if (!reread || *reread != *page) fuzz::fail("an accepted page does not read back from its encoding");
      }
      break;
    case 2: {
      json::TextByteSource source(text);
      uint64_t kept = 0;
      auto header = helper::readLegacyReport(source, [&](const helper::HelperPhysicalScanGroupSummary&) {
        ++kept;
        return common::ok();
      });
      // Compared only after a successful read, since the callback may have counted groups before a
      // later part of the document is refused. A document with one group, such as the legacy seed,
      // must give 1 on both sides.
      if (header.ok() && header.value().groups != kept) fuzz::fail("a group count that differs from the groups read");
      break;
    }
    case 3:
      // The job id and owner are fixed expectations; the manifest seed repeats both, as a random
      // input would hardly hit them.
      if (auto manifest = helper::decodeManifest(text, "00000000-0000-4000-8000-000000000001", 501)) {
        if (manifest->ownerUserId != 501 || manifest->sourceWritesPermitted || !manifest->request.validate().ok())
          fuzz::fail("a manifest accepted against its rules");
      }
      break;
    default:
      (void)helper::decodeOutcome(text);
      break;
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const std::string group =
      "{\"group_id\":1,\"hypothesis_only\":true,\"width\":1920,\"height\":1080,\"slice_columns\":4,\"slice_rows\":2,"
      "\"frame_count\":2,\"start_offset\":0,\"end_offset_exclusive\":1000,\"total_validated_frame_bytes\":900,"
      "\"intervening_bytes\":0,\"largest_inter_frame_gap_bytes\":0,\"physical_layout\":\"single_validated_frame\"}";
  // The one-character string puts in a real zero byte. A "\0" literal would be taken as an empty C
  // string and add nothing, leaving '{' (123, remainder 3) as the selector.
  seeds.add("progress", std::string(1, '\0') +
                            "{\"schema_version\":1,\"phase\":\"completed\",\"phase_completed_bytes\":1,"
                            "\"phase_total_bytes\":1,\"overall_basis_points\":10000,\"completed\":true,"
                            "\"source_writes_performed\":false,\"output_media_created\":false,\"group_count\":1,"
                            "\"groups\":[" + group + "]}");
  // '\1' is the byte 1, not the digit: '1' is 49, and 49 % 5 = 4 would send the page to
  // decodeOutcome.
  seeds.add("page", std::string(1, '\1') + "[" + group + "]");
  // Here the dimensions sit in a nested profile object, so the flat group above cannot be reused.
  seeds.add("legacy", std::string(1, '\2') +
                          "{\"stream_analysis\":{\"sha256\":\"aa\"},\"grouping\":{\"groups\":[{\"group_id\":1,"
                          "\"hypothesis_only\":true,\"profile\":{\"width\":1,\"height\":1,\"slice_columns\":1,"
                          "\"slice_rows\":1},\"frame_count\":1,\"start_offset\":0,\"end_offset_exclusive\":2,"
                          "\"total_validated_frame_bytes\":1,\"intervening_bytes\":0,"
                          "\"largest_inter_frame_gap_bytes\":0,\"physical_layout\":\"single_validated_frame\"}]}}");
  seeds.add("manifest", std::string(1, '\3') +
                            "{\"schemaVersion\":1,\"jobId\":\"00000000-0000-4000-8000-000000000001\",\"ownerUserId\":501,"
                            "\"request\":{\"schemaVersion\":1,\"physicalDeviceIdentitySha256\":\"" +
                            std::string(64, 'c') +
                            "\",\"expectedSizeBytes\":1048576,\"expectedLogicalSectorSizeBytes\":512,"
                            "\"acknowledgeNoForensicImage\":true,\"acknowledgeSourceWillBeUnmounted\":true,"
                            "\"requestUnmountIfNeeded\":false},\"sourceWritesPermitted\":false,"
                            "\"arbitraryOutputPathsPermitted\":false}");
  seeds.add("outcome", std::string(1, '\4') + "{\"state\":\"failed\",\"errorCode\":\"x\",\"helperPID\":1}");
}
