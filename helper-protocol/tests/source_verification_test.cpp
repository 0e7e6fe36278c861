/*
 * Follows the result of a source verification from the engine's file to the application. A valid
 * diagnostic is the common starting point: it is changed to try valid(), written as the engine's
 * JSON to try decoding and file acceptance, and turned into a log event to try selectLegacy.
 * Acceptance combines the state of the file, its content and its agreement with the scan, so a
 * good text in a badly owned or linked file is still refused.
 */
#include "helper-protocol/source_verification.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "common/json.h"
#include "helper-protocol/helper_json.h"
#include "support/scratch_dir.h"

namespace {
namespace source_verification_cases {

using namespace helper_protocol;

// The three digests use different letters, so a mix-up of identity, expected and observed value
// shows in the comparisons.
const std::string kIdentity(64, 'a');
const std::string kExpected(64, 'e');
const std::string kObserved(64, 'f');
constexpr uint64_t kSize = 1 << 20;

// The baseline must stay valid, as the tests below break it one rule at a time. Schema version,
// the source-write flag and the preserved-evidence flag keep their defaults, which valid()
// accepts. The one range covers bytes 65,536 to 131,071, well inside the 1,048,576 bytes of the
// source.
SourceVerificationDiagnostic mismatched() {
  SourceVerificationDiagnostic d;
  d.outcome = "mismatched";
  d.sourceIdentitySha256 = kIdentity;
  d.sourceSizeBytes = kSize;
  d.expectedSha256 = kExpected;
  d.observedSha256 = kObserved;
  d.bytesRead = kSize;
  d.elapsedMs = 1234;
  d.rangeEvidenceAvailable = true;
  d.changedRangeCount = 1;
  d.changedRanges = {{65536, 65536, std::string(64, '1'), std::string(64, '2')}};
  return d;
}

// The file as the engine's rebinding writes it: snake_case keys in sorted order, five keys
// the diagnostic does not hold, two-space indentation and a final line feed.
json::Value fileValue(const SourceVerificationDiagnostic& d) {
  json::Value v = json::Value::object();
  v.add("bytes_read", d.bytesRead);
  // This key, the checkpoint digest, the two source paths and the start time are the five extra
  // ones. Decoding has to pass over them without failing.
  v.add("catalog_sha256", std::string(64, '3'));
  // An absent count becomes null in the file and does not drop the key, so the decoder has to take
  // null as absent.
  v.add("changed_range_count", d.changedRangeCount ? json::Value(*d.changedRangeCount) : json::Value());
  json::Array ranges;
  for (const auto& r : d.changedRanges) {
    json::Value o = json::Value::object();
    o.add("expected_sha256", r.expectedSha256);
    o.add("length", r.length);
    o.add("observed_sha256", r.observedSha256);
    o.add("offset", r.offset);
    ranges.push_back(std::move(o));
  }
  v.add("changed_ranges", json::Value(std::move(ranges)));
  v.add("changed_ranges_truncated", d.changedRangesTruncated);
  v.add("checkpoint_sha256", std::string(64, '4'));
  v.add("current_source_path", "/dev/sdc");
  v.add("elapsed_ms", d.elapsedMs);
  v.add("expected_sha256", d.expectedSha256);
  v.add("observed_sha256", d.observedSha256);
  v.add("original_evidence_preserved", d.originalEvidencePreserved);
  v.add("outcome", d.outcome);
  v.add("previous_source_path", "/dev/sdb");
  v.add("range_evidence_available", d.rangeEvidenceAvailable);
  v.add("schema_version", d.schemaVersion);
  v.add("source_identity_sha256", d.sourceIdentitySha256);
  v.add("source_size_bytes", d.sourceSizeBytes);
  v.add("source_writes_performed", d.sourceWritesPerformed);
  v.add("started_unix_seconds", 1741944413);
  return v;
}

// write_pretty ends with the line feed already.
std::string fileText(const SourceVerificationDiagnostic& d) { return json::write_pretty(fileValue(d)); }

TEST(SourceVerification, ValidityRules) {
  struct Case {
    const char* what;
    std::function<void(SourceVerificationDiagnostic&)> change;
    bool valid;
  };
  // Gives n adjoining ranges of 4096 bytes. Even 129 of them end at 528,384, inside the source, so
  // that row fails for the number of ranges and not for their position.
  auto ranges = [](size_t n) {
    std::vector<ChangedRange> out;
    for (size_t k = 0; k < n; ++k) out.push_back({k * 4096, 4096, std::string(64, '1'), std::string(64, '2')});
    return out;
  };
  // The wrapping row adds 65,536 to UINT64_MAX - 65,535, which gives 0 in 64 bits; a plain test of
  // offset + length against the size would let it through. A range may end exactly at the size:
  // 1,048,566 + 10 passes and + 11 does not. The count stays at 1 with 128 ranges or none, so
  // valid() does not compare it with the list.
  const Case cases[] = {
      {"as written", [](auto&) {}, true},
      {"matched without ranges", [](auto& d) { d.outcome = "matched"; d.changedRanges.clear(); }, true},
      {"128 ranges", [&](auto& d) { d.changedRanges = ranges(128); }, true},
      {"129 ranges, truncated", [&](auto& d) { d.changedRanges = ranges(129); d.changedRangesTruncated = true; }, false},
      {"range of length 0", [](auto& d) { d.changedRanges[0].length = 0; }, false},
      {"range ending at the size", [](auto& d) { d.changedRanges[0] = {kSize - 10, 10, std::string(64, '1'), std::string(64, '2')}; }, true},
      {"range one byte past the size", [](auto& d) { d.changedRanges[0] = {kSize - 10, 11, std::string(64, '1'), std::string(64, '2')}; }, false},
      {"range at the size", [](auto& d) { d.changedRanges[0].offset = kSize; d.changedRanges[0].length = 1; }, false},
      {"length wrapping offset + length", [](auto& d) { d.changedRanges[0].length = UINT64_MAX - 65535; }, false},
      {"range digest in upper case", [](auto& d) { d.changedRanges[0].observedSha256 = std::string(64, 'A'); }, false},
      {"bytes read one past the size", [](auto& d) { d.bytesRead = kSize + 1; }, false},
      {"size 0", [](auto& d) { d.sourceSizeBytes = 0; d.bytesRead = 0; d.changedRanges.clear(); }, false},
      {"upper-case expected digest", [](auto& d) { d.expectedSha256 = std::string(64, 'E'); }, false},
      {"63-digit identity", [](auto& d) { d.sourceIdentitySha256.pop_back(); }, false},
      {"\"Matched\"", [](auto& d) { d.outcome = "Matched"; }, false},
      {"\"read_failed\"", [](auto& d) { d.outcome = "read_failed"; }, false},
      {"schema 2", [](auto& d) { d.schemaVersion = 2; }, false},
      {"source written", [](auto& d) { d.sourceWritesPerformed = true; }, false},
      {"evidence not preserved", [](auto& d) { d.originalEvidencePreserved = false; }, false},
  };
  for (const auto& c : cases) {
    // A fresh baseline for each row keeps one change from reaching the next.
    auto d = mismatched();
    c.change(d);
    EXPECT_EQ(d.valid(), c.valid) << c.what;
  }
}

TEST(SourceVerification, FileDecodesFromSnakeCaseAndWireUsesFieldNames) {
  auto d = mismatched();
  const auto decoded = decodeVerificationFile(fileText(d));
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  EXPECT_EQ(*decoded, d);

  d.rangeEvidenceAvailable = false;
  d.changedRangeCount.reset();
  d.changedRanges.clear();
  const auto noCount = decodeVerificationFile(fileText(d));  // "changed_range_count": null
  ASSERT_TRUE(noCount.ok());
  EXPECT_FALSE(noCount->changedRangeCount);
  // On the wire an absent count is left out, unlike the null in the file.
  const std::string wire = HelperJSON::encode(*noCount).value();
  EXPECT_EQ(wire.find("changedRangeCount"), std::string::npos);
  EXPECT_NE(wire.find("\"sourceIdentitySha256\""), std::string::npos);

  // The record of a failed read has its own set of keys, with no source size or digests, and must
  // not decode as a diagnostic.
  json::Value failed = json::Value::object();
  failed.add("bytes_read", 4096);
  failed.add("elapsed_ms", 5);
  failed.add("error", "reading source at offset 4096: Input/output error");
  failed.add("failed_offset", 4096);
  failed.add("outcome", "read_failed");
  failed.add("requested_bytes", 65536);
  failed.add("schema_version", 1);
  failed.add("source_identity_sha256", kIdentity);
  failed.add("source_writes_performed", false);
  EXPECT_FALSE(decodeVerificationFile(json::write_pretty(failed)).ok());
}

TEST(SourceVerification, FileAcceptanceJudgesTheOpenedFile) {
  // Files made here belong to the effective user. The row for another owner expects me + 1 instead
  // of changing the file's owner, which would need privileges.
  const uid_t me = geteuid();
  const VerifiedScan scan{kIdentity, kSize, kExpected};
  struct Case {
    const char* what;
    std::function<std::string(test_support::ScratchDir&)> make;
    uid_t owner;
    VerifiedScan scan;
    bool accepted;
  };
  // Returns a function that writes the file later, in the directory of its row. Text and mode are
  // captured by value because the parameters are gone by then.
  auto plain = [](std::string text, mode_t mode = 0644) {
    return [text, mode](test_support::ScratchDir& d) {
      // The mode is set after writing, since the umask applies on creation: under 022 a file
      // created with 0664 would get 0644 and the group-writable row would test nothing.
      auto p = d.write(std::string(verificationDiagnosticFileName), text);
      ::chmod(p.c_str(), mode);
      return p;
    };
  };
  const std::string good = fileText(mismatched());
  auto invalid = mismatched();
  invalid.bytesRead = kSize + 1;
  // The size rows cut the final brace and line feed, add spaces and put the two bytes back, so the
  // total is exactly 65,536 or 65,537. Spaces keep the JSON valid, which leaves the size as the
  // one difference. This needs a good text shorter than the limit, or the subtraction would wrap.
  const Case cases[] = {
      {"the engine's file", plain(good), me, scan, true},
      {"exactly 65,536 bytes", plain(good.substr(0, good.size() - 2) + std::string(65'536 - good.size(), ' ') + "}\n"), me, scan, true},
      {"65,537 bytes", plain(good.substr(0, good.size() - 2) + std::string(65'537 - good.size(), ' ') + "}\n"), me, scan, false},
      {"empty", plain(""), me, scan, false},
      {"group-writable", plain(good, 0664), me, scan, false},
      {"other-writable", plain(good, 0646), me, scan, false},
      {"another owner", plain(good), me + 1, scan, false},
      {"not valid", plain(fileText(invalid)), me, scan, false},
      {"another source", plain(good), me, {std::string(64, 'b'), kSize, kExpected}, false},
      {"another size", plain(good), me, {kIdentity, kSize * 2, kExpected}, false},
      {"another scan digest", plain(good), me, {kIdentity, kSize, kObserved}, false},
      {"a symbolic link",
       [&](auto& d) {
         // The target holds the accepted text, so it is the link in the path that leads to
         // refusal.
         auto t = d.write("real.json", good);
         std::filesystem::create_symlink(t, d.file("link.json"));
         return d.file("link.json");
       },
       me, scan, false},
      {"two links",
       [&](auto& d) {
         // The file itself is the accepted one; the second name raises its link count to 2, and
         // that is enough to refuse it.
         auto p = plain(good)(d);
         std::filesystem::create_hard_link(p, d.file("other.json"));
         return p;
       },
       me, scan, false},
      {"missing", [](auto& d) { return d.file("missing.json"); }, me, scan, false},
  };
  for (const auto& c : cases) {
    // A new directory per row, because most rows write the same file name.
    test_support::ScratchDir dir;
    const auto accepted = acceptVerificationFile(c.make(dir), c.owner, c.scan);
    EXPECT_EQ(accepted.has_value(), c.accepted) << c.what;
    if (accepted) {
      EXPECT_EQ(*accepted, mismatched()) << c.what;
    }
  }
}

HelperDiagnosticEvent verificationEvent(const SourceVerificationDiagnostic& d) {
  Dictionary f{{"outcome", d.outcome},
               {"expected_sha256", d.expectedSha256},
               {"observed_sha256", d.observedSha256},
               {"bytes_read", std::to_string(d.bytesRead)},
               {"elapsed_ms", std::to_string(d.elapsedMs)}};
  // An absent count adds no field, which keeps it distinct from a count of "0".
  if (d.changedRangeCount) f["changed_range_count"] = std::to_string(*d.changedRangeCount);
  return {"2025-03-14T09:26:53Z", 7, "1", "0f8fad5b-d9cb-469f-a165-70867728950e", std::string(sourceVerificationEvent), f};
}

TEST(SourceVerification, SelectLegacyTakesTheOneReportTheNewestEventConfirms) {
  using SourceVerificationEvidence::selectLegacy;
  const auto a = mismatched();
  auto b = mismatched();
  // Only the elapsed time differs, 999 against 1234, so this field alone has to tell the two
  // reports apart.
  b.elapsedMs = 999;
  // An event of another kind. It comes after the verification event in the first call and must not
  // hide it.
  const HelperDiagnosticEvent other{"2025-03-14T09:26:54Z", 7, "1", "x", "engine_exited", {}};
  auto pick = [&](const std::vector<SourceVerificationDiagnostic>& reports, const std::vector<HelperDiagnosticEvent>& events) {
    return selectLegacy(reports, events, kIdentity, kSize, kExpected);
  };
  EXPECT_EQ(pick({a, b}, {verificationEvent(a), other}), a);
  EXPECT_EQ(pick({a, b}, {verificationEvent(b)}), b);
  EXPECT_EQ(pick({a, b}, {other}), std::nullopt);
  // Two equal reports both fit the event, and with no single match nothing is chosen.
  EXPECT_EQ(pick({a, a}, {verificationEvent(a)}), std::nullopt);
  // Only the newest event counts, even when an older one would match.
  auto c = mismatched();
  c.elapsedMs = 5;
  // Both events carry the same time, so the later place in the list is what makes the second one
  // the newest.
  EXPECT_EQ(pick({a}, {verificationEvent(a), verificationEvent(c)}), std::nullopt);
  EXPECT_EQ(selectLegacy({a}, {verificationEvent(a)}, kIdentity, kSize + 512, kExpected), std::nullopt);

  auto withoutBytes = verificationEvent(a);
  withoutBytes.fields.erase("bytes_read");
  EXPECT_EQ(pick({a}, {withoutBytes}), std::nullopt);
  auto empty = verificationEvent(a);
  empty.fields.clear();
  EXPECT_EQ(pick({a}, {empty}), std::nullopt);
  // The value is still 1234 as a number, but the leading zero makes it no match.
  auto leading = verificationEvent(a);
  leading.fields["elapsed_ms"] = "01234";
  EXPECT_EQ(pick({a}, {leading}), std::nullopt);

  auto zero = mismatched();
  zero.changedRangeCount = 0;
  zero.changedRanges.clear();
  auto absent = zero;
  absent.changedRangeCount.reset();
  // A count of 0 and an absent count are different facts: each matches its own event, and an
  // absent count does not match "0".
  EXPECT_EQ(pick({zero}, {verificationEvent(zero)}), zero);
  EXPECT_EQ(pick({absent}, {verificationEvent(zero)}), std::nullopt);
  EXPECT_EQ(pick({absent}, {verificationEvent(absent)}), absent);
  // The event has no field for source writes and so agrees with this report, yet the report is
  // refused because it is not valid itself.
  auto invalid = a;
  invalid.sourceWritesPerformed = true;
  EXPECT_EQ(pick({invalid}, {verificationEvent(invalid)}), std::nullopt);
}

}  // namespace source_verification_cases
}  // namespace
