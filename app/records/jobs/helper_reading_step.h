// The steps of the helper's work on an extraction that a progress callback times: the wait
// before the helper is asked, the start request itself, and each phase the helper reports while
// it reads. Raw values are the helper's own phase words where there is one.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace app {

// In this order.
enum class HelperReadingStep {
  before,
  asking,
  preparing,
  protectingSource,
  buildingCatalog,
  revalidatingSource,
  extractingFrames,
  other,
};

inline constexpr std::array<std::string_view, 8> helperReadingStepRawValues = {
    "before",           "asking",           "preparing", "protecting_source", "building_catalog", "revalidating_source",
    "extracting_frames", "other"};

constexpr std::string_view rawValue(HelperReadingStep step) {
  return helperReadingStepRawValues[static_cast<size_t>(step)];
}

// The step of exactly one of the eight raw values (case matters); none for any other text.
constexpr std::optional<HelperReadingStep> helperReadingStep(std::string_view raw) {
  for (size_t i = 0; i < helperReadingStepRawValues.size(); ++i)
    if (helperReadingStepRawValues[i] == raw) return static_cast<HelperReadingStep>(i);
  return std::nullopt;
}

// The step a helper phase is timed under: a phase that is one of the helper's reading steps
// gives that step; "before", "asking" (which the helper never reports) and every other phase
// give `other`.
constexpr HelperReadingStep helperReadingStepOfPhase(std::string_view phase) {
  const std::optional<HelperReadingStep> step = helperReadingStep(phase);
  if (!step || *step == HelperReadingStep::before || *step == HelperReadingStep::asking) return HelperReadingStep::other;
  return *step;
}

}  // namespace app
