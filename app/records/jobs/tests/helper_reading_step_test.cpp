/*
 * Pins the spellings of the reading steps in both directions: rawValue and helperReadingStep must
 * be inverses, with helperReadingStep refusing unknown text, while helperReadingStepOfPhase turns
 * unrecognised phase text into other instead.
 */
#include "app/records/jobs/helper_reading_step.h"

#include <gtest/gtest.h>

#include <string>


namespace app_test {
namespace {
namespace helper_reading_step_cases {

using app::HelperReadingStep;

TEST(HelperReadingStep, RawValuesAreExactAndPhasesOutsideTheReadingAreOther) {
  const std::pair<std::string, HelperReadingStep> all[] = {
      {"before", HelperReadingStep::before},
      {"asking", HelperReadingStep::asking},
      {"preparing", HelperReadingStep::preparing},
      {"protecting_source", HelperReadingStep::protectingSource},
      {"building_catalog", HelperReadingStep::buildingCatalog},
      {"revalidating_source", HelperReadingStep::revalidatingSource},
      {"extracting_frames", HelperReadingStep::extractingFrames},
      {"other", HelperReadingStep::other},
  };
  for (const auto& [raw, step] : all) {
    EXPECT_EQ(app::rawValue(step), raw);
    EXPECT_EQ(app::helperReadingStep(raw), step) << raw;
  }
  // Parsing is exact: a capital, a trailing space or empty text must give no step at all, not
  // other.
  for (const char* refused : {"Extracting_frames", "OTHER", "extracting_frames ", "", "completed"})
    EXPECT_FALSE(app::helperReadingStep(refused)) << refused;

  // asking and before are real steps but not phases of a reading, so this path maps them to other
  // although helperReadingStep accepts them.
  const std::pair<const char*, HelperReadingStep> phases[] = {
      {"extracting_frames", HelperReadingStep::extractingFrames},
      {"preparing", HelperReadingStep::preparing},
      {"other", HelperReadingStep::other},
      {"asking", HelperReadingStep::other},
      {"before", HelperReadingStep::other},
      {"hashing_scan_report", HelperReadingStep::other},
      {"Preparing", HelperReadingStep::other},
  };
  for (const auto& [phase, step] : phases) EXPECT_EQ(app::helperReadingStepOfPhase(phase), step) << phase;
}

}  // namespace helper_reading_step_cases
}  // namespace
}  // namespace app_test
