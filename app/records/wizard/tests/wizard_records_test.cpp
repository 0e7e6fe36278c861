/*
 * Checks the wizard's admission rule, the saved text of a restore state and the length hint
 * against literal values. Two of the tests are tables whose rows hold an input beside its expected
 * answer, run by one loop, so a new case is one more row. The tests share no state and need no
 * model or window.
 */
#include "app/records/wizard/wizard_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace app_test {
namespace {
namespace wizard_records_cases {

// The rows also show where the signature does not count: "A001.braw" passes with "unknown" and
// ".A001.braw" with "mismatch", because only a name starting with "._" has it looked at.
TEST(SimpleCanRestore, AdmitsExtractableFilesUnderItsTwoExceptions) {
  struct Case {
    const char* what;
    // Filled by position in the rows. Five text fields follow the flag, so two swapped strings
    // would still compile and test something else.
    app::SimpleCatalogAdmission file;
    bool admitted;
  };
  const Case cases[] = {
      {"plain active file", {true, "active", "unallocated", std::nullopt, "A001.braw", "unknown"}, true},
      {"not extractable", {false, "active", "unallocated", std::nullopt, "A001.braw", "matches"}, false},
      {"deleted, space free", {true, "deleted_candidate", "unallocated", std::nullopt, "A001.braw", "x"}, true},
      {"deleted, allocated, no check", {true, "deleted_candidate", "allocated", std::nullopt, "A001.braw", "x"}, false},
      {"deleted, allocated, partial index", {true, "deleted_candidate", "allocated", "index_partial", "A.braw", "x"},
       false},
      {"deleted, allocated, complete check", {true, "deleted_candidate", "allocated", "complete", "A.braw", "x"}, true},
      {"companion file that matches", {true, "active", "allocated", std::nullopt, "._A001.braw", "matches"}, true},
      {"companion file that does not match", {true, "active", "allocated", std::nullopt, "._A001.braw", "mismatch"},
       false},
      {"deleted companion file", {true, "deleted_candidate", "unallocated", std::nullopt, "._A.braw", "matches"}, false},
      {"a dot file that is no companion", {true, "active", "allocated", std::nullopt, ".A001.braw", "mismatch"}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(app::simpleCanRestore(c.file), c.admitted) << c.what;
}

TEST(SimpleRestoreResult, StatesRoundTripThroughTheirExactRawValues) {
  using State = app::SimpleRestoreResult::State;
  for (const State state :
       {State::waiting, State::extracting, State::rebuilding, State::checking, State::restored, State::failed}) {
    // A state without a row in the table would come out as "failed" and read back as
    // State::failed, so it would show here, provided the list above names it.
    EXPECT_EQ(app::SimpleRestoreResult::stateFromRaw(app::SimpleRestoreResult::rawValue(state)), state);
  }
  // The round trip would hold for any six distinct texts; this pins one of them literally.
  EXPECT_EQ(app::SimpleRestoreResult::rawValue(State::restored), "restored");
  for (const char* raw : {"Restored", "restored ", "", "done"}) {
    EXPECT_EQ(app::SimpleRestoreResult::stateFromRaw(raw), std::nullopt) << raw;
  }
  EXPECT_EQ(static_cast<int>(app::SimpleStage::chooseDisk), 0);
  EXPECT_EQ(static_cast<int>(app::SimpleStage::findings), 2);
  EXPECT_EQ(static_cast<int>(app::SimpleStage::results), 5);
}

TEST(SimpleDurationHint, RoundsHalvesAwayFromZeroAndRefusesWhatDoesNotFit) {
  struct Case {
    int64_t frames;
    std::optional<double> rate;
    std::optional<int64_t> seconds;
  };
  // 25 frames at 50 make 0.5 and round to 1, while 24 make 0.48 and give 0. The largest int64
  // becomes 2^63 as a double, so at rate 2.0 the answer is 2^62; at 1e-300 the quotient overflows
  // to infinity and gives nothing.
  const Case cases[] = {
      {25, 50.0, 1},
      {24, 50.0, 0},
      {90, 24.0, 4},  // 3.75
      {0, 25.0, std::nullopt},
      {-5, 25.0, std::nullopt},
      {25, 0.0, std::nullopt},
      {25, -25.0, std::nullopt},
      {25, std::nullopt, std::nullopt},
      {25, std::nan(""), std::nullopt},
      {std::numeric_limits<int64_t>::max(), 1e-300, std::nullopt},
      {std::numeric_limits<int64_t>::max(), std::numeric_limits<double>::denorm_min(), std::nullopt},
      {std::numeric_limits<int64_t>::max(), 2.0, 4611686018427387904},
      {1, std::numeric_limits<double>::infinity(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::SimpleDurationHint::seconds(c.frames, c.rate), c.seconds)
        << c.frames << " at " << c.rate.value_or(-1);
  }
}

}  // namespace wizard_records_cases
}  // namespace
}  // namespace app_test
