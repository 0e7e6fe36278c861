/*
 * Checks how the text an engine leaves in its log becomes a short failure code. classify looks for
 * phrases under an order of rules and gives the caller's fallback when none matches;
 * classifyLogFile does the same for the end of a file on disk. resumeCannotHelp works on such a
 * code, not on log text, and tells whether resuming is pointless.
 */
#include "helper-protocol/engine_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "common/result.h"
#include "support/scratch_dir.h"

namespace {
namespace engine_failure_cases {

using namespace helper_protocol;
namespace fs = std::filesystem;

TEST(EngineFailure, EachRuleByItsPhrases) {
  struct Case {
    std::string log;
    std::string code;
  };
  // Several phrases share a code, while similar ones may not: "reconnected source SHA-256 differs"
  // gives source_changed_since_scan, but "source SHA-256 changed" gives
  // extended_scan_source_changed. The two texts from os_error_text are built at run time, so those
  // rows follow the platform's wording instead of a copied string.
  const Case cases[] = {
      {"error: refusing an incomplete candidate-limited scan report", "scan_candidate_limit_reached"},
      {"selected source block changed at offset 4096", "selected_group_source_changed"},
      {"scan block evidence is missing", "scan_block_evidence_invalid"},
      {"verified-read failed", "scan_block_evidence_invalid"},
      {"checkpoint is not valid marker-scan JSON", "checkpoint_format_incompatible"},
      {"checkpoint is not valid completed-scan JSON", "checkpoint_format_incompatible"},
      {"rebuild the recovery catalog to sample validated frames without signature noise",
       "preview_index_unavailable"},
      {"checkpoint source path does not match", "checkpoint_source_path_changed"},
      {"checkpoint path does not match", "checkpoint_source_path_changed"},
      {"device identity does not match current source", "source_changed_since_scan"},
      {"source identity changed", "source_changed_since_scan"},
      {"does not match the immutable source", "source_changed_since_scan"},
      {"catalog source size or completed hash length", "source_changed_since_scan"},
      {"reconnected source SHA-256 differs from the completed scan", "source_changed_since_scan"},
      {"source SHA-256 changed", "extended_scan_source_changed"},
      {"writing: No space left on device (os error 28)", "destination_full"},
      {"Operation not permitted", "source_access_denied"},
      {"error: opening /dev/sdb: Permission denied (os error 13)", "source_access_denied"},
      {"Device not configured", "source_disconnected"},
      // Linux's texts of ENXIO and ENODEV, as the engine writes them.
      {"reading sector 8: " + common::os_error_text(ENXIO), "source_disconnected"},
      {"reading sector 8: " + common::os_error_text(ENODEV), "source_disconnected"},
      // Letter case counts: the lower-case phrase matches nothing.
      {"permission denied", "fallback_code"},
      {"", "fallback_code"},
      // Overlaps: the earlier rule wins.
      {"source SHA-256 changed; reconnected source SHA-256 differs from the completed scan",
       "source_changed_since_scan"},
      {"No space left on device\nselected source block changed at offset 0", "selected_group_source_changed"},
      {"Permission denied ... No space left on device", "destination_full"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HelperEngineFailure::classify(c.log, "fallback_code"), c.code) << c.log;
}

TEST(EngineFailure, ResumeCannotHelp) {
  for (const char* code : {"extended_scan_source_changed", "source_changed_since_scan",
                           "checkpoint_format_incompatible", "checkpoint_source_path_changed",
                           "scan_candidate_limit_reached"})
    EXPECT_TRUE(HelperEngineFailure::resumeCannotHelp(std::string_view(code))) << code;
  // A full destination, a disconnected source or a restarted helper leaves resuming open. The
  // upper-case code shows that letter case counts, and a missing code below is no obstacle either.
  for (const char* code : {"destination_full", "source_disconnected", "helper_restarted", "", "SCAN_CANDIDATE_LIMIT_REACHED"})
    EXPECT_FALSE(HelperEngineFailure::resumeCannotHelp(std::string_view(code))) << code;
  EXPECT_FALSE(HelperEngineFailure::resumeCannotHelp(std::nullopt));
}

TEST(EngineFailure, LogFileOnlyTheTailCountsAndMustBeWholeText) {
  test_support::ScratchDir scratch;
  const fs::path dir_ = scratch.path();
  auto write = [&](const std::string& text) { return scratch.write("engine.log", text); };
  const std::string phrase = "No space left on device";
  // The phrase just before the last 16,384 bytes is not seen.
  EXPECT_EQ(HelperEngineFailure::classifyLogFile(write(phrase + std::string(16'384, '.')), "engine_failed"),
            "engine_failed");
  // The phrase is 23 bytes, so 16,361 dots make the text exactly 16,384 bytes and the phrase
  // starts on the first byte of the tail.
  EXPECT_EQ(HelperEngineFailure::classifyLogFile(write(phrase + std::string(16'384 - phrase.size(), '.')),
                                                 "engine_failed"),
            "destination_full");
  // A tail that begins inside a two-byte character does not decode: no classification.
  const std::string cut = "\xc3\xa9" + phrase + std::string(16'384 - phrase.size() - 1, '.');
  // The text is 2 + 23 + 16,360 = 16,385 bytes, so the tail starts at 0xA9, the second byte of the
  // character. The phrase lies wholly inside the tail, yet the fallback is returned.
  EXPECT_EQ(HelperEngineFailure::classifyLogFile(write(cut), "engine_failed"), "engine_failed");
  // Here the two-byte character is whole, so non-ASCII text alone does not prevent a match.
  EXPECT_EQ(HelperEngineFailure::classifyLogFile(write("caf\xc3\xa9: " + phrase), "engine_failed"),
            "destination_full");
  // A log that does not exist gives the fallback, not an error.
  EXPECT_EQ(HelperEngineFailure::classifyLogFile((dir_ / "missing.log").string(), "engine_failed"), "engine_failed");
  // A link in the log's place is not followed.
  const std::string real = write(phrase);
  // The target holds the phrase, so following the link would give destination_full; the fallback
  // shows that the target was not read.
  fs::create_symlink(real, dir_ / "link.log");
  EXPECT_EQ(HelperEngineFailure::classifyLogFile((dir_ / "link.log").string(), "engine_failed"), "engine_failed");
}

}  // namespace engine_failure_cases
}  // namespace
