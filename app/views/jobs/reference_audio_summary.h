// What the engine found out about the healthy reference clip's sound, under the clip's file
// row: the check running, nothing, the confirmed parameters, or that the clip is unsuitable.
// Follows the model's two rows; never starts the check itself.
#pragma once

#include <QLabel>
#include <QWidget>
#include <optional>

#include "app/records/engine/reference_audio.h"

namespace app {

class AppModel;

// The four things the summary shows, tested in this order.
enum class ReferenceAudioSummaryState { checking, none, confirmed, unsuitable };

ReferenceAudioSummaryState referenceAudioSummaryState(bool profiling,
                                                      const std::optional<ReferenceAudioProfileReport>& profile);
// "Audio-profiel bevestigd: …" with the channels, sample size and rate as plain decimal
// numbers, 0 for what the track does not state.
QString confirmedAudioText(const ReferenceAudioTrackProfile& audio);

class ReferenceAudioProfileSummary : public QWidget {
  Q_OBJECT

 public:
  explicit ReferenceAudioProfileSummary(AppModel& model, QWidget* parent = nullptr);
  ReferenceAudioSummaryState state() const { return state_; }
  // Shows the state of the model's rows again (the model's changes call it).
  void refresh();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  void build();

  AppModel& model_;
  ReferenceAudioSummaryState state_ = ReferenceAudioSummaryState::none;
};

}  // namespace app
