// The summary reads of catalog.json and carve.json, and the read of a file extraction's batch
// report: members in any order, everything the helper does not use passed over whatever it
// holds, and those it needs required.
#include "helper/file_jobs/engine_file_reports.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
namespace engine_file_reports_cases {

// The figures agree with each other: 7 active and 3 deleted files make 10, and 4 + 2 + 1 + 1 + 1
// by kind make the 9 extractable ones. The byte total is the greatest uint64_t, so a read through
// a signed or floating-point number would not give it back exactly.
const std::string summary =
    "{\"volume_count\":2,\"files_total\":10,\"active_files\":7,\"deleted_file_hypotheses\":3,\"extractable_files\":9,"
    "\"video_files\":4,\"image_files\":2,\"audio_files\":1,\"document_files\":1,\"other_files\":1,"
    "\"total_extractable_bytes\":18446744073709551615}";

TEST(EngineFileReports, CatalogSummaryTakesThreeMembersAndPassesOverTheRest) {
  struct Case {
    std::string name;
    std::string text;
    bool read;
  };
  // The first two rows put the summary before and after the other members. Each refused row spoils
  // a good report at one point only, so its refusal has one cause. The last row already holds a
  // whole summary when it breaks off: a reader that stopped as soon as it had its members would
  // take it.
  const std::vector<Case> cases = {
      {"summary first", "{\"summary\":" + summary + ",\"files\":[{\"a\":[1,2,{\"b\":null}]}],\"source\":{\"size_bytes\":512,"
                        "\"path\":\"/dev/sdb\",\"extra\":true},\"schema_version\":1}", true},
      {"summary last, white space after", "{\"schema_version\":1,\"source\":{\"path\":\"\",\"size_bytes\":512},"
                                          "\"files\":[],\"summary\":" + summary + "}\n\n", true},
      {"a path that is no text", "{\"schema_version\":1,\"source\":{\"path\":5,\"size_bytes\":512},\"summary\":" +
                                     summary + "}", false},
      {"no path", "{\"schema_version\":1,\"source\":{\"size_bytes\":512},\"summary\":" + summary + "}", false},
      {"no summary", "{\"schema_version\":1,\"source\":{\"path\":\"\",\"size_bytes\":512}}", false},
      {"a negative size", "{\"schema_version\":1,\"source\":{\"path\":\"\",\"size_bytes\":-1},\"summary\":" + summary + "}",
       false},
      {"a second summary", "{\"schema_version\":1,\"source\":{\"path\":\"\",\"size_bytes\":512},\"summary\":" + summary +
                               ",\"summary\":" + summary + "}", false},
      {"text after the document", "{\"schema_version\":1,\"source\":{\"path\":\"\",\"size_bytes\":512},\"summary\":" +
                                      summary + "}{}", false},
      {"broken off in the files", "{\"schema_version\":1,\"source\":{\"path\":\"\",\"size_bytes\":512},\"summary\":" +
                                      summary + ",\"files\":[{\"a\":", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json::TextByteSource bytes(c.text, 3);
    const auto report = helper::readCatalogSummaryReport(bytes);
    ASSERT_EQ(report.ok(), c.read) << (report.ok() ? "" : report.error().text());
    // The refused rows end here; there is no value to look at.
    if (!report.ok()) continue;
    EXPECT_EQ(report.value().schemaVersion, 1);
    EXPECT_EQ(report.value().sourceSizeBytes, 512u);
    EXPECT_EQ(report.value().summary.filesTotal, 10);
    EXPECT_EQ(report.value().summary.totalExtractableBytes, UINT64_MAX);
    // Reading and accepting are separate steps. The read takes the source size as it finds it, and
    // acceptedReport compares it with the disk asked for, so one report of 512 bytes passes for
    // 512 and is refused for 1024.
    EXPECT_TRUE(helper::acceptedReport(report.value(), 512));
    EXPECT_FALSE(helper::acceptedReport(report.value(), 1024));
  }
}

// The kinds add up to the complete files, 5 + 2 + 1 + 0 = 8, while the 11 hits include incomplete
// ones. Schema 2 does not stop the read; only acceptedReport refuses it, although the size
// matches.
TEST(EngineFileReports, CarveSummaryAndProgress) {
  const std::string text =
      "{\"schema_version\":2,\"source\":{\"size_bytes\":4096},\"hits\":[{\"offset\":0}],\"summary\":{\"hits\":11,"
      "\"complete_files\":8,\"video_files\":5,\"image_files\":2,\"audio_files\":1,\"document_files\":0,"
      "\"directory_entry_known\":3}}";
  json::TextByteSource bytes(text);
  const auto report = helper::readCarveSummaryReport(bytes);
  ASSERT_TRUE(report.ok()) << report.error().text();
  EXPECT_EQ(report.value().summary.hits, 11);
  EXPECT_EQ(report.value().summary.directoryEntryKnown, 3);
  EXPECT_FALSE(helper::acceptedReport(report.value(), 4096));  // schema 2

  const std::string progress =
      "{\"schema_version\":1,\"phase\":\"carving\",\"phase_completed_bytes\":1,\"phase_total_bytes\":2,"
      "\"overall_basis_points\":3,\"hits\":4,\"completed\":true}";
  ASSERT_TRUE(helper::decodeCarveProgress(progress));
  EXPECT_EQ(helper::decodeCarveProgress(progress)->hits, 4);
  // Spaces pad the document to exactly 65,536 bytes, which still decodes; one more space on the
  // next line makes 65,537 and is refused. The limit thus counts the whole text, white space
  // included.
  EXPECT_TRUE(helper::decodeCarveProgress(progress + std::string(65'536 - progress.size(), ' ')));
  EXPECT_FALSE(helper::decodeCarveProgress(progress + std::string(65'537 - progress.size(), ' ')));
  // The schema alone is not enough: the other progress members are required.
  EXPECT_FALSE(helper::decodeCarveProgress("{\"schema_version\":1}"));
}

TEST(EngineFileReports, BatchReportCountsItsFailures) {
  struct Case {
    std::string name;
    std::string text;
    std::optional<int64_t> failures;  // nothing: refused
  };
  // The list is counted, not kept, but each entry must still be a text. The first row's three
  // entries include escaped quotes and an empty text, and both count. The refused rows cover
  // entries of another type, a list that is none, a missing or mistyped count, and a text that
  // ends too early or goes on too long.
  const std::vector<Case> cases = {
      {"three failures, other members around",
       "{\"files\":[{\"path\":\"a\"}],\"failures\":[\"a: short read\",\"b\\\"quoted\\\"\",\"\"],\"schema_version\":1,"
       "\"extracted\":4,\"passed_validation\":2}",
       3},
      {"none", "{\"schema_version\":1,\"extracted\":4,\"passed_validation\":2,\"failures\":[]}\n", 0},
      {"a failure that is a number", "{\"schema_version\":1,\"extracted\":4,\"passed_validation\":2,\"failures\":[1]}",
       std::nullopt},
      {"a failure that is an object",
       "{\"schema_version\":1,\"extracted\":4,\"passed_validation\":2,\"failures\":[{\"a\":1}]}", std::nullopt},
      {"failures as a text", "{\"schema_version\":1,\"extracted\":4,\"passed_validation\":2,\"failures\":\"none\"}",
       std::nullopt},
      {"no passed_validation", "{\"schema_version\":1,\"extracted\":4,\"failures\":[]}", std::nullopt},
      {"a count that is a text", "{\"schema_version\":1,\"extracted\":\"4\",\"passed_validation\":2,\"failures\":[]}",
       std::nullopt},
      {"broken off in the failures", "{\"schema_version\":1,\"extracted\":4,\"passed_validation\":2,\"failures\":[\"a\",",
       std::nullopt},
      {"text after the document", "{\"schema_version\":1,\"extracted\":4,\"passed_validation\":2,\"failures\":[]}[]",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json::TextByteSource bytes(c.text, 3);
    const auto report = helper::readFileExtractionBatchReport(bytes);
    // A row with a count must be read and a row without one must be refused, so 0 failures and no
    // result stay apart.
    ASSERT_EQ(report.ok(), c.failures.has_value()) << (report.ok() ? "" : report.error().text());
    if (!report.ok()) continue;
    EXPECT_EQ(report.value().failureCount, *c.failures);
    EXPECT_EQ(report.value().extracted, 4);
    EXPECT_EQ(report.value().passedValidation, 2);
  }
}

TEST(EngineFileReports, BatchReportAcceptance) {
  struct Case {
    int64_t schema, extracted, passed, requested;
    bool accepted;
  };
  // Accepted means schema 1 and 0 <= passed <= extracted <= requested. Each refused row breaks one
  // part: 5 extracted of 4 requested, 3 passed of 2 extracted, schema 2, then negative counts. In
  // the row of two -1 the order still holds, so only the lower bound refuses it.
  for (const auto& c : std::vector<Case>{{1, 4, 4, 4, true},
                                         {1, 0, 0, 1, true},
                                         {1, 5, 0, 4, false},
                                         {1, 2, 3, 4, false},
                                         {2, 1, 1, 4, false},
                                         {1, -1, -1, 4, false},
                                         {1, 1, -1, 4, false}}) {
    SCOPED_TRACE(std::to_string(c.extracted) + " " + std::to_string(c.passed) + " of " + std::to_string(c.requested));
    // The fourth member stays 0 in every row, so these results depend on the schema and the counts
    // alone.
    EXPECT_EQ(helper::acceptedBatchReport({c.schema, c.extracted, c.passed, 0}, c.requested), c.accepted);
  }
}

}  // namespace engine_file_reports_cases
}  // namespace
