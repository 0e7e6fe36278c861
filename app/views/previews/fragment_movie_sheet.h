// The sheet in which the user watches the preview movie of one prepared fragment: its title,
// the movie once its file has passed the check against the fragment's digest, the preview's
// length with a note that it is watermarked and silent, a note on what the preview's timing
// does not prove, and, for a repaired fragment, the repair in the warning colour.
//
// The check runs on a worker; the player is made only when the check passed and the sheet is
// still open, and it starts at once. Closing the sheet, by its button or otherwise, pauses and
// drops the player. A failed check, or no player to be had, shows its message in place of the
// movie. GUI thread.
#pragma once

#include <QDialog>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/base/core/task.h"
#include "app/records/fragments/fragment_catalog.h"
#include "app/base/playback/movie_playback.h"

class QLabel;
class QVBoxLayout;

namespace app {

// What plays a verified preview movie: a widget that shows it, with play and pause.
class FragmentMoviePlayer {
 public:
  virtual ~FragmentMoviePlayer() = default;
  virtual QWidget* view() = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
};

class FragmentMovieSheet final : public QDialog {
  Q_OBJECT

 public:
  using PlayerFactory = std::function<std::unique_ptr<FragmentMoviePlayer>(const std::filesystem::path& movie)>;

  // Shows `fragment`, whose preview file lies in `root`, with a player that `players` makes once
  // the check passed; starts the check at once. No player made shows that the preview cannot
  // be played.
  FragmentMovieSheet(RecoveryFragment fragment, std::filesystem::path root, Scheduler& scheduler, QWidget* parent,
                     PlayerFactory players);
  ~FragmentMovieSheet() override;

  // The players of `playback` (the model's), each in a view of its own.
  static PlayerFactory playersOf(MoviePlaybackSource playback);
  // The recording's length at its own rate (recording_length::units), frameCount ×
  // rateDenominator ÷ rateNumerator seconds, to two decimals (halves up), worked out in
  // integers: "2.00 s". The same length the lists show, whatever rate the preview plays at.
  static QString lengthText(const RecoveryFragment& fragment);

  FragmentMoviePlayer* player() const { return player_.get(); }
  const std::optional<QString>& error() const { return error_; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  Task<void> check();
  void showPicture();

  RecoveryFragment fragment_;
  std::filesystem::path root_;
  PlayerFactory players_;
  std::unique_ptr<FragmentMoviePlayer> player_;
  std::optional<QString> error_;
  bool gone_ = false;  // closed once: no player is made any more
  QVBoxLayout* pictureArea_ = nullptr;
  QWidget* picture_ = nullptr;
};

}  // namespace app
