// The helper's acceptance of verification files as the engine's evidence rebinding really
// writes them: a match, a changed range, a failed read, and edits of the engine's own file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>

#include "common/json.h"
#include "common/sha256.h"
#include "engine/scan/evidence_rebind.h"
#include "helper-protocol/source_verification.h"
#include "support/rebind_fixture.h"
#include "support/scratch_dir.h"

namespace {
namespace engine_verification_file_cases {

using namespace helper_protocol;
using test_support::RebindFixture;
using test_support::ScratchDir;
constexpr uint64_t kSize = RebindFixture::kSourceBytes;
constexpr uint64_t kChunk = RebindFixture::kChunk;

std::string diagnosticPath(const RebindFixture& f) {
  return f.output + "/" + std::string(verificationDiagnosticFileName);
}

// What a file is judged against: the identity, size and digest of the completed scan. A file that
// reports a different observed digest can still be accepted, as the mismatch test shows, because
// it is the expected digest that has to agree.
VerifiedScan scanOf(const RebindFixture& f) { return {f.identity, kSize, f.full_sha256()}; }

std::optional<SourceVerificationDiagnostic> accept(const RebindFixture& f) {
  return acceptVerificationFile(diagnosticPath(f), geteuid(), scanOf(f));
}

// The disk with one byte changed in its third range; the rebinding refuses it and leaves its
// "mismatched" diagnostic.
std::vector<uint8_t> changeThirdRange(RebindFixture& f) {
  std::vector<uint8_t> changed = f.bytes;
  // The offset must satisfy 2 * kChunk <= 140,000 < 3 * kChunk, or another range would change.
  // Flipping one bit is enough to alter both the range's digest and that of the whole source.
  changed[140'000] ^= 0x01;
  // The change goes to the disk while f.bytes keeps the original; the caller receives the changed
  // copy to compute the observed digests from.
  ScratchDir::write_at(f.disk_path, std::string(changed.begin(), changed.end()));
  auto r = evidence_rebind::rebind_completed_evidence(f.device(), f.request());
  EXPECT_FALSE(r.ok());
  return changed;
}

TEST(EngineVerificationFile, MatchedRebindingIsAccepted) {
  RebindFixture f;
  f.write();
  auto receipt = evidence_rebind::rebind_completed_evidence(f.device(), f.request());
  ASSERT_TRUE(receipt.ok()) << receipt.error().text();

  const auto d = accept(f);
  ASSERT_TRUE(d.has_value());
  EXPECT_TRUE(d->valid());
  EXPECT_EQ(d->outcome, "matched");
  EXPECT_EQ(d->sourceIdentitySha256, f.identity);
  EXPECT_EQ(d->sourceSizeBytes, kSize);
  EXPECT_EQ(d->expectedSha256, f.full_sha256());
  EXPECT_EQ(d->observedSha256, f.full_sha256());
  EXPECT_EQ(d->bytesRead, kSize);
  EXPECT_TRUE(d->rangeEvidenceAvailable);
  // A present zero, which is different from the null count that a file may also carry.
  EXPECT_EQ(d->changedRangeCount, std::optional<uint64_t>(0));
  EXPECT_TRUE(d->changedRanges.empty());
  EXPECT_FALSE(d->sourceWritesPerformed);
  EXPECT_TRUE(d->originalEvidencePreserved);

  // The same file judged against another scan is no diagnostic for it.
  VerifiedScan other = scanOf(f);
  // Identity and size stay equal, so the digest alone makes the file belong to another scan.
  other.expectedSha256 = std::string(64, '0');
  EXPECT_FALSE(acceptVerificationFile(diagnosticPath(f), geteuid(), other).has_value());
}

TEST(EngineVerificationFile, MismatchedRebindingListsTheChangedRange) {
  RebindFixture f;
  f.write();
  const auto changed = changeThirdRange(f);

  const auto d = accept(f);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->outcome, "mismatched");
  EXPECT_EQ(d->expectedSha256, f.full_sha256());
  EXPECT_EQ(d->observedSha256, common::to_hex(common::sha256(changed.data(), changed.size())));
  EXPECT_EQ(d->changedRangeCount, std::optional<uint64_t>(1));
  EXPECT_FALSE(d->changedRangesTruncated);
  // The third range starts at 2 * kChunk and is one chunk long. Its expected digest comes from the
  // fixture's range list, and its observed digest is computed here from the changed bytes.
  const ChangedRange expected{2 * kChunk, kChunk, f.ranges()[2],
                              common::to_hex(common::sha256(changed.data() + 2 * kChunk, kChunk))};
  EXPECT_EQ(d->changedRanges, std::vector<ChangedRange>{expected});
}

TEST(EngineVerificationFile, FailedReadLeavesNoDiagnostic) {
  RebindFixture f;
  f.write();
  f.system->fail_offset = 2 * kChunk;
  ASSERT_FALSE(evidence_rebind::rebind_completed_evidence(f.device(), f.request()).ok());
  // The file has to be there, otherwise the refusal below would prove nothing about what a failed
  // read leaves in it.
  ASSERT_TRUE(std::filesystem::exists(diagnosticPath(f)));
  EXPECT_FALSE(accept(f).has_value());
}

// Edits of the engine's own mismatched file, written back in the engine's layout.
TEST(EngineVerificationFile, EditedFilesAreJudgedByTheRules) {
  RebindFixture base;
  base.write();
  changeThirdRange(base);
  const json::Value written = json::parse(test_support::read_file(diagnosticPath(base))).value();
  // The unedited file must pass first, so that a later refusal can be put down to the edit.
  ASSERT_TRUE(accept(base).has_value());

  auto ranges = [](json::Value& v) { return v.find("changed_ranges")->as_array(); };
  auto setRange = [&](uint64_t offset, uint64_t length) {
    // Captures by value, because the edit runs after setRange has returned and its parameters are
    // gone.
    return [=](json::Value& v) {
      json::Value& r = ranges(v)->at(0);
      r.set("offset", offset);
      r.set("length", length);
    };
  };
  // Copies one range n times and sets the count to match, so the case tests the length limit and
  // not a disagreement between list and count.
  auto repeatRanges = [&](size_t n) {
    return [=](json::Value& v) {
      json::Array many(n, ranges(v)->at(0));
      v.set("changed_ranges", json::Value(std::move(many)));
      v.set("changed_range_count", static_cast<uint64_t>(n));
    };
  };
  struct Case {
    const char* what;
    std::function<void(json::Value&)> edit;
    bool accepted;
  };
  // An offset of kSize - kChunk + 1 plus kChunk ends at kSize + 1, one byte too far. In the
  // overflow row 1 + (2^64 - 1) wraps to 0, so a plain test of offset + length against the size
  // would let it through. A null count is accepted beside a listed range, and an upper-case digest
  // or a capital in the outcome is refused.
  const Case cases[] = {
      {"as written", [](json::Value&) {}, true},
      {"range ending at the source's end", setRange(kSize - kChunk, kChunk), true},
      {"range ending one byte past the source", setRange(kSize - kChunk + 1, kChunk), false},
      {"range starting at the source's end", setRange(kSize, 1), false},
      {"range whose end overflows", setRange(1, std::numeric_limits<uint64_t>::max()), false},
      {"empty range", setRange(0, 0), false},
      {"128 ranges", repeatRanges(128), true},
      {"129 ranges", repeatRanges(129), false},
      {"count null", [](json::Value& v) { v.set("changed_range_count", json::Value()); }, true},
      {"bytes read above the size", [](json::Value& v) { v.set("bytes_read", kSize + 1); }, false},
      {"upper-case observed digest",
       [](json::Value& v) {
         std::string s = *v.find("observed_sha256")->as_string();
         for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         v.set("observed_sha256", s);
       },
       false},
      {"upper-case range digest",
       [&](json::Value& v) { ranges(v)->at(0).set("expected_sha256", std::string(64, 'A')); }, false},
      {"outcome \"Matched\"", [](json::Value& v) { v.set("outcome", "Matched"); }, false},
      {"source writes performed", [](json::Value& v) { v.set("source_writes_performed", true); }, false},
      {"evidence not preserved", [](json::Value& v) { v.set("original_evidence_preserved", false); }, false},
      {"schema 2", [](json::Value& v) { v.set("schema_version", 2); }, false},
  };
  for (const auto& c : cases) {
    // Starts from the original for each case, so edits do not add up; the result is then written
    // to the path that accept reads.
    json::Value v = written;
    c.edit(v);
    ScratchDir::write_at(diagnosticPath(base), json::write_pretty(v));
    EXPECT_EQ(accept(base).has_value(), c.accepted) << c.what;
  }
}

}  // namespace engine_verification_file_cases
}  // namespace
