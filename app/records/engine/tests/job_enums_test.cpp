// The word lists of jobs and of the recovery workflow: raw values, exact look-up, order, labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/records/engine/job_enums.h"
#include "app/clients/engine/phase_labels.h"

namespace {
namespace job_enums_cases {

// The round trip takes its cases from `allCases`, so a case added to one of these three lists is
// tested without an edit here.
TEST(JobEnums, RawValuesReadBackExactlyAndNothingElse) {
  for (const auto state : app::allCases<app::LocalJobState>())
    EXPECT_EQ(app::fromRawValue<app::LocalJobState>(app::rawValue(state)), state);
  for (const auto phase : app::allCases<app::LocalJobPhase>())
    EXPECT_EQ(app::fromRawValue<app::LocalJobPhase>(app::rawValue(phase)), phase);
  for (const auto phase : app::allCases<app::RecoveryWorkflowPhase>())
    EXPECT_EQ(app::fromRawValue<app::RecoveryWorkflowPhase>(app::rawValue(phase)), phase);
  EXPECT_EQ(app::fromRawValue<app::LocalJobPhase>("combined_scan"), app::LocalJobPhase::combinedScan);
  EXPECT_EQ(app::rawValue(app::RecoveryWorkflowPhase::sdkValidation), "sdk_validation");
  // Near misses of valid words: other capitals, a space before or after, nothing at all, and the
  // C++ spelling of `combined_scan`. Look-up must neither trim nor fold case, or altered engine
  // words would pass as known ones.
  for (const std::string text : {"Completed", " completed", "completed ", "COMPLETED", "", "combinedScan"}) {
    EXPECT_FALSE(app::fromRawValue<app::LocalJobState>(text).has_value()) << text;
    EXPECT_FALSE(app::fromRawValue<app::LocalJobPhase>(text).has_value()) << text;
  }
  // The hyphenated form belongs to the command line and is not a raw value, so it must not read
  // back.
  EXPECT_FALSE(app::fromRawValue<app::JobSourceKind>("regular-file").has_value());
  // The selection list does not share the raw values of `JobSourceKind`, though both have a case
  // called `regularFile`.
  EXPECT_FALSE(app::fromRawValue<app::NewJobSourceSelection>("regular_file").has_value());
}

TEST(JobEnums, SourceKindsListTheirCasesInOrderAndAreIdentifiedByTheirRawValue) {
  const auto kinds = app::allCases<app::JobSourceKind>();
  // Fatal, so that the indexing below stays within the list.
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[0], app::JobSourceKind::regularFile);
  EXPECT_EQ(kinds[1], app::JobSourceKind::forensicImage);
  EXPECT_EQ(app::id(app::JobSourceKind::regularFile), "regular_file");
  EXPECT_EQ(app::id(app::JobSourceKind::forensicImage), "forensic_image");
  // Three spellings exist side by side: `regularFile` in C++, `regular_file` as raw value and
  // `regular-file` for commands.
  EXPECT_EQ(app::commandLineSpelling(app::JobSourceKind::regularFile), "regular-file");
  EXPECT_EQ(app::commandLineSpelling(app::JobSourceKind::forensicImage), "forensic-image");

  const auto choices = app::allCases<app::NewJobSourceSelection>();
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0], app::NewJobSourceSelection::regularFile);
  EXPECT_EQ(choices[1], app::NewJobSourceSelection::forensicImage);
  EXPECT_EQ(choices[2], app::NewJobSourceSelection::physicalDevice);
  // The identifier keeps its capital inside the word, unlike the underscored ones of the job
  // source kinds.
  EXPECT_EQ(app::id(app::NewJobSourceSelection::physicalDevice), "physicalDevice");
}

// The Dutch labels, which are also the keys of their translations (the interface language of the
// test program is Dutch).
TEST(JobEnums, LabelsAreTheDutchTexts) {
  EXPECT_EQ(app::label(app::LocalJobState::created).toStdString(), "Aangemaakt");
  EXPECT_EQ(app::label(app::LocalJobState::completed).toStdString(), "Voltooid");
  // The same case name has another text in another list: `created` is "Aangemaakt" as a state and
  // "Voorbereiden" as a phase.
  EXPECT_EQ(app::label(app::LocalJobPhase::created).toStdString(), "Voorbereiden");
  EXPECT_EQ(app::label(app::LocalJobPhase::combinedScan).toStdString(), "Media scannen");
  // The accented letter is compared as UTF-8 bytes, so this source has to stay saved in UTF-8.
  EXPECT_EQ(app::label(app::LocalJobPhase::postParseHash).toStdString(), "Bron opnieuw verifiëren");
  EXPECT_EQ(app::label(app::LocalJobPhase::finished).toStdString(), "Afgerond");
  EXPECT_EQ(app::label(app::RecoveryWorkflowPhase::validationFailed).toStdString(),
            "Herstel afgewezen door eindcontrole");
  EXPECT_EQ(app::label(app::RecoveryWorkflowPhase::failed).toStdString(), "Workflow mislukt");
  // Every case has a text of its own within its list.
  std::vector<std::string> seen;
  for (const auto phase : app::allCases<app::RecoveryWorkflowPhase>()) {
    const std::string text = app::label(phase).toStdString();
    EXPECT_FALSE(text.empty());
    // Counted before the text is added, so a first appearance gives 0 and a repeated text is
    // reported at the later phase.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), text), 0) << text;
    seen.push_back(text);
  }
}

}  // namespace job_enums_cases
}  // namespace
