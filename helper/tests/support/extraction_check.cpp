/*
 * Checks an extraction's output against bytes read from the device by dd, independently of the
 * engine. readGroupStretch() saves a group's stretch, and expectHandedOver() looks for it in the
 * hand-over folder as "dd-" plus the group's id, so the caller must write it there first. The
 * report then goes through the helper's acceptance tests, and the stretches it lists are compared
 * with the card, frames first and sound after.
 */
#include "support/extraction_check.h"

#include <gtest/gtest.h>

#include <iostream>

#include "common/json.h"
#include "common/json_stream.h"
#include "common/sha256.h"
#include "helper/extractions/extraction_documents.h"
#include "support/external_tool.h"
#include "support/scratch_dir.h"

namespace helper_test {

namespace {

std::string sha256(std::string_view bytes) { return common::sha256_hex(bytes); }

// A missing or unreadable number becomes the largest uint64_t rather than 0, which could pass for
// a real offset; the range check below then rejects it.
uint64_t number(const json::Value& v, const char* name) {
  const json::Value* found = v.find(name);
  return found ? found->as_u64().value_or(~0ull) : ~0ull;
}

}  // namespace

bool readGroupStretch(const std::string& device, const helper_protocol::HelperPhysicalScanGroupSummary& group,
                      const std::string& path) {
  // The flags make skip and count byte values while the block size stays 1 MiB. A group from 1,536
  // to 10,000 is read with skip=1536 and count=8464, with no need for alignment.
  return run_tool({"dd", "if=" + device, "of=" + path, "iflag=skip_bytes,count_bytes", "bs=1M",
                   "skip=" + std::to_string(group.startOffset),
                   "count=" + std::to_string(group.endOffsetExclusive - group.startOffset), "status=none"})
      .has_value();
}

void expectHandedOver(const std::string& folder, const std::string& key,
                      const helper_protocol::HelperPhysicalExtractionStartRequest& request,
                      const helper_protocol::HelperPhysicalScanGroupSummary& group, uint64_t deviceSize,
                      bool withSound) {
  SCOPED_TRACE(key);
  const std::string pack = test_support::read_file(folder + "/" + key + ".frames");
  const std::string reportText = test_support::read_file(folder + "/" + key + ".json");
  const std::string card = test_support::read_file(folder + "/dd-" + std::to_string(group.groupId));
  // dd stops early without an error at the end of the device. The comparisons below index this
  // file by device offset minus startOffset, so its length must be exact.
  ASSERT_EQ(card.size(), group.endOffsetExclusive - group.startOffset);

  // The helper's acceptance tests, with the paths the engine wrote (the hand-over moved them).
  json::TextByteSource bytes(reportText);
  auto report = helper::readExtractionReport(bytes);
  ASSERT_TRUE(report.ok()) << report.error().text();
  helper::ExtractionExpectation expected;
  expected.request = request;
  expected.group = group;
  expected.output = report.value().output.path;
  expected.sound = report.value().sound ? report.value().sound->path : std::string();
  expected.verifiesScanBlocks = true;
  expected.deviceSizeBytes = deviceSize;
  const std::string checkpoint = sha256(test_support::read_file(folder + "/checkpoint.json"));
  expected.checkpointSha256 = [&] { return std::optional<std::string>(checkpoint); };
  // The result is the number of the first test that failed, and 0 means that none did.
  EXPECT_EQ(helper::firstFailedAcceptanceTest(report.value(), expected), 0);
  EXPECT_EQ(report.value().output.sha256, sha256(pack));
  // Without sound between the frames, the sound output is left out or empty.
  if (withSound) {
    EXPECT_TRUE(report.value().sound.has_value());
  }

  auto document = json::parse(reportText);
  ASSERT_TRUE(document.ok());
  // A stretch of the pack or of the sound against the card; its digest.
  auto same = [&](const std::string& out, const json::Value& piece) {
    const uint64_t at = number(piece, "source_offset");
    const uint64_t length = number(piece, "length_bytes");
    const uint64_t written = number(piece, "output_offset");
    // Subtracting after each bound is known avoids overflow from a huge offset or length. With
    // startOffset 1,000 and a card of 500 bytes, offset 1,200 allows 300 bytes (200 <= 200) but
    // not 301 (200 <= 199).
    const bool inside = at >= group.startOffset && length <= card.size() && at - group.startOffset <= card.size() - length &&
                        written <= out.size() && length <= out.size() - written;
    EXPECT_TRUE(inside) << "at " << at << ", " << length << " bytes, written at " << written;
    if (!inside) return std::string();
    const std::string digest = sha256(std::string_view(out).substr(written, length));
    EXPECT_EQ(digest, sha256(std::string_view(card).substr(at - group.startOffset, length))) << "at " << at;
    return digest;
  };
  const json::Value* frames = document.value().find("frames");
  ASSERT_TRUE(frames && frames->as_array());
  const auto& range = request.frameRange;
  // The range's end is exclusive: [10, 14] expects 4 frames. Without a range the whole group is
  // expected.
  const size_t expectedFrames = range ? static_cast<size_t>((*range)[1] - (*range)[0]) : size_t(group.frameCount);
  ASSERT_EQ(frames->as_array()->size(), expectedFrames);
  uint64_t packed = 0;
  for (const auto& frame : *frames->as_array()) {
    const std::string digest = same(pack, frame);
    const json::Value* own = frame.find("sha256");
    // A frame entry without a digest compares as an empty string and so fails against a computed
    // one.
    EXPECT_EQ(own && own->as_string() ? *own->as_string() : std::string(), digest);
    packed += number(frame, "length_bytes");
    std::cout << key << " frame " << number(frame, "source_candidate_index") << " at " << number(frame, "source_offset")
              << ", " << number(frame, "length_bytes") << " bytes: sha256 " << digest << "\n";
  }
  // Matching frames alone would not show extra bytes after them, so the lengths must also add up
  // to the pack's size.
  EXPECT_EQ(packed, pack.size());
  const json::Value* soundEntry = document.value().find("sound");
  // Leaving here is no loss when sound was expected: its absence from the report has already
  // failed above.
  if (!soundEntry || soundEntry->is_null()) return;
  const std::string sound = test_support::read_file(folder + "/" + key + ".sound");
  const json::Value* gaps = soundEntry->find("gaps");
  ASSERT_TRUE(gaps && gaps->as_array());
  uint64_t gapBytes = 0;
  for (const auto& gap : *gaps->as_array()) {
    same(sound, gap);
    gapBytes += number(gap, "length_bytes");
  }
  // This works both ways: expected sound must have bytes, and a sound entry that was not expected
  // may list only zero bytes, with an empty file to match.
  EXPECT_EQ(gapBytes > 0, withSound);
  EXPECT_EQ(gapBytes, sound.size());
  if (report.value().sound) {
    EXPECT_EQ(report.value().sound->sha256, sha256(sound));
  }
  std::cout << key << " sound: " << sound.size() << " bytes in " << gaps->as_array()->size() << " stretches, sha256 "
            << sha256(sound) << "\n";
}

}  // namespace helper_test
