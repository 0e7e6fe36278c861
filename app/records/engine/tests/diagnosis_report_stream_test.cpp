// The diagnosis report read as a stream behind the filter that drops what the summary never
// reads: the summary of what it passes on is the summary of the whole report, however the bytes
// are cut; the frame-wise sections never reach the reader; what is no JSON in the dropped parts,
// what the whole decoder refuses and a kept part over its bound are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/records/engine/diagnosis_report.h"
#include "app/clients/engine/tests/long_diagnosis.h"
#include "app/clients/engine/tests/samples.h"
#include "support/document_edit.h"

namespace {
namespace diagnosis_report_stream_cases {

using app_test::withMemberText;
using app_test::withMembers;
using app_test::withoutMember;

common::Result<app::DiagnosisReportSummary> streamed(const std::string& text, size_t piece) {
  json::TextByteSource bytes(text, piece);
  return app::readDiagnosisReport(bytes);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string keptOf(const std::string& text) {
  app::DiagnosisReportFilter filter;
  std::string kept;
  EXPECT_TRUE(filter.pass(text, kept).ok());
  return kept;
}

TEST(DiagnosisReportStreamTest, TheFilteredReportGivesTheWholeReportsSummary) {
  const std::string real = app_test::engineDiagnosisReport();
  ASSERT_FALSE(real.empty());
  const std::string base = app_test::kDiagnosis;
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"the engine's report", real},
      {"the engine's report with 2,000 frame candidates", app_test::withFrameCandidates(real, 2000)},
      {"the hand-made report", base},
      {"keys already in lowerCamelCase",
       withMemberText(withoutMember(base, {"preview_evidence"}), {"previewEvidence"},
                      R"({"entryCount":0,"sdkDecodeAttempted":false,"renderedPreviewFilesCreated":false,
                          "directSourceSdkAttemptEligibleCount":0,"reconstructionRequiredBeforeSdkAttemptCount":0,
                          "entries":[]})")},
      {"a key written with an escape",
       replaced(base, R"("limitations")", R"("limit\u0061tions")")},
      // Sections the summary does not read, holding lists under the keys it reads elsewhere.
      {"an unread section with groups and entries of its own",
       withMembers(base, {"evidence"},
                   R"("grouping": {"groups": [{"frames": [1, 2, [3]]}], "entries": [{"x": "]}\""}]})")},
      {"a group with a frame list the summary does not read",
       withMemberText(base, {"catalog", "groups", "0", "frames"}, R"([{"offset": 1}, {"offset": 2, "n": [[]]}])")},
      {"no preview entries and no selected group",
       withMemberText(withMemberText(base, {"preview_evidence", "entries"}, "[]"), {"selection", "selected_group_ids"},
                      "[]")},
  };
  for (const auto& c : cases) {
    const auto whole = app::decodeEngineDocument<app::DiagnosisReportSummary>(c.text);
    ASSERT_TRUE(whole.ok()) << c.name << ": " << whole.error().text();
    for (const size_t piece : {size_t{1}, size_t{63}, size_t{65'536}}) {
      if (piece == 1 && c.text.size() > 1'000'000) continue;  // byte by byte only where it is quick
      const auto read = streamed(c.text, piece);
      ASSERT_TRUE(read.ok()) << c.name << " in pieces of " << piece << ": " << read.error().text();
      EXPECT_EQ(*read, *whole) << c.name << " in pieces of " << piece;
    }
  }
  // Of a long report only what the summary reads reaches the reader: the same few kilobytes
  // whatever the number of frames.
  const std::string longer = app_test::withFrameCandidates(real, 2000);
  EXPECT_GT(longer.size(), 6'000'000u);
  EXPECT_EQ(keptOf(longer), keptOf(app_test::withFrameCandidates(real, 1)));
  EXPECT_LT(keptOf(longer).size(), 64'000u);
}

TEST(DiagnosisReportStreamTest, RefusesWhatIsNoSummary) {
  const std::string base = app_test::kDiagnosis;
  const struct {
    const char* name;
    std::string text;
    const char* fault;
  } cases[] = {
      {"a brace closing a list in the frame scan", replaced(base, R"([{"offset": 0}])", R"([{"offset": [}]}])"),
       "unbalanced brackets"},
      {"a control character in an unread section", replaced(base, R"("engine": "dovrin")", "\"engine\": [\"a\tb\"]"),
       "control character in a string"},
      {"no preview evidence", withMemberText(base, {"preview_evidence"}, "null"),
       "reading `preview_evidence` of DiagnosisReportSummary"},
      {"a slice count out of range", withMemberText(base, {"catalog", "groups", "0", "profile", "slice_columns"}, "256"),
       "expected u8"},
      {"a list where the summary reads a number", withMemberText(base, {"catalog", "group_count"}, "[1, 2]"),
       "`group_count` of DiagnosisCatalog"},
      {"cut short", base.substr(0, base.size() / 2), "EOF"},
      {"something after the report", base + " {}", "trailing characters"},
  };
  for (const auto& c : cases) {
    for (const size_t piece : {size_t{1}, size_t{65'536}}) {
      const auto read = streamed(c.text, piece);
      ASSERT_FALSE(read.ok()) << c.name << " in pieces of " << piece;
      EXPECT_NE(read.error().text().find(c.fault), std::string::npos) << c.name << ": " << read.error().text();
    }
  }

  // The kept part is bounded on its own: a report whose groups alone are past the bound is
  // refused while it is read, before its groups are held.
  app::DiagnosisReportFilter filter;
  json::TextByteSource bytes(base);
  app::FilteredBytes kept(bytes, filter, 100, "the report");
  const auto read = app::decodeEngineDocument<app::DiagnosisReportSummary>(kept);
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().text().find("the report holds more than 100 bytes that are kept"), std::string::npos)
      << read.error().text();
}

}  // namespace diagnosis_report_stream_cases
}  // namespace
