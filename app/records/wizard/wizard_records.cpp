/*
 * Answers the wizard's small questions with functions that keep no state: a restore state to its
 * saved text and back through one table, whether a catalogued file may be restored, and how many
 * seconds its frames last.
 */
#include "app/records/wizard/wizard_records.h"

#include <array>
#include <cmath>

namespace app {

namespace {

// Both directions read this table. A state without a row here would be written as "failed" and
// come back as failed.
constexpr std::array<std::pair<SimpleRestoreResult::State, std::string_view>, 6> kRawStates = {{
    {SimpleRestoreResult::State::waiting, "waiting"},
    {SimpleRestoreResult::State::extracting, "extracting"},
    {SimpleRestoreResult::State::rebuilding, "rebuilding"},
    {SimpleRestoreResult::State::checking, "checking"},
    {SimpleRestoreResult::State::restored, "restored"},
    {SimpleRestoreResult::State::failed, "failed"},
}};

}  // namespace

std::string_view SimpleRestoreResult::rawValue(State state) {
  for (const auto& [value, raw] : kRawStates) {
    if (value == state) return raw;
  }
  return "failed";
}

std::optional<SimpleRestoreResult::State> SimpleRestoreResult::stateFromRaw(std::string_view raw) {
  for (const auto& [value, text] : kRawStates) {
    if (text == raw) return value;
  }
  return std::nullopt;
}

bool simpleCanRestore(const SimpleCatalogAdmission& file) {
  if (!file.extractable) return false;
  const bool deletedCandidate = file.entryState == "deleted_candidate";
  // An absent check compares unequal to "complete", so it refuses the file just as "index_partial"
  // does.
  if (deletedCandidate && file.allocationClassification == "allocated" && file.recordingCheckState != "complete") {
    return false;
  }
  if (file.fileName.starts_with("._") && (deletedCandidate || file.signatureStatus != "matches")) return false;
  return true;
}

std::optional<int64_t> SimpleDurationHint::seconds(int64_t frames, std::optional<double> framesPerSecond) {
  // The negated comparison also turns away a NaN rate, which a test for <= 0 would let through.
  if (!framesPerSecond || !(*framesPerSecond > 0) || frames <= 0) return std::nullopt;
  const double rounded = std::round(static_cast<double>(frames) / *framesPerSecond);
  // 2^63 itself does not fit; every double below it does.
  if (!std::isfinite(rounded) || rounded >= 9223372036854775808.0) return std::nullopt;
  return static_cast<int64_t>(rounded);
}

}  // namespace app
