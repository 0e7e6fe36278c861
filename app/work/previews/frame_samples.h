// The sample frames of a found file or carved recording, read from the folder the helper handed
// over after its frame-sampling extraction: the engine's frame samples report "extraction.json"
// and the short movie it names, one sampled picture a second. Both come from a run over a
// damaged disk and are judged strictly before anything of them is decoded.
//
// `load` blocks (file reads and a decode): it runs on a worker (app::on_worker), never on the GUI
// thread. It keeps at most nine pictures of at most `maximumDimension` pixels a side.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/base/core/localization.h"
#include "app/base/core/task_token.h"
#include "app/records/fragments/fragment_catalog.h"
#include "app/records/previews/frame_sample_records.h"
#include "app/records/previews/frame_sample_report.h"
#include "common/result.h"

namespace app::FrameSamples {

// The report's name inside the handed-over folder, and the largest report that is read: a
// larger one is refused unread.
inline constexpr std::string_view reportName = "extraction.json";
inline constexpr uint64_t maximumReportBytes = 1'048'576;
// The most pictures a movie may claim.
inline constexpr int64_t maximumFrames = 9;

// The report lists no sample, or not one picture could be taken from the movie.
struct NothingToShow {
  QString description(const Localization& texts = Localization::shared()) const;
};

// Why the pictures could not be read: nothing to show, a report or movie that fails a check
// (FragmentError::invalidAsset), a file or decoding error of its own, or the caller's
// cancellation.
struct LoadFailure {
  struct Cancelled {};
  std::variant<NothingToShow, FragmentFailure, Cancelled> reason;

  LoadFailure(NothingToShow n) : reason(n) {}                   // NOLINT: converts implicitly, as TRY needs
  LoadFailure(FragmentError e) : reason(FragmentFailure(e)) {}  // NOLINT
  LoadFailure(common::Error e) : reason(FragmentFailure(std::move(e))) {}  // NOLINT
  static LoadFailure cancelled() { return LoadFailure(Cancelled{}); }

  bool nothingToShow() const { return std::holds_alternative<NothingToShow>(reason); }
  bool isCancelled() const { return std::holds_alternative<Cancelled>(reason); }
  // The user's text: nothing to show's own, the fragment error's message, the cause's own text,
  // or "Geannuleerd".
  QString description() const;

 private:
  explicit LoadFailure(Cancelled c) : reason(c) {}
};

// The pictures of the handed-over `artifact` folder: the report read and checked, the movie it
// names checked against the folder and the report, then decoded front to back once, taking for
// i = 0 … frame_count − 1 the picture shown at i + 0.5 s (a time no picture covers is passed
// over), turned as the track asks and scaled to fit `maximumDimension` a side, never enlarged.
// The token is read before each picture. Fails with NothingToShow when the report lists no
// sample or no picture could be taken.
common::Result<std::vector<QImage>, LoadFailure> load(const std::filesystem::path& artifact, double maximumDimension,
                                                      const CancellationToken& token);

}  // namespace app::FrameSamples
