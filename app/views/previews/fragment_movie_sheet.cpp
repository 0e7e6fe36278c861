/*
 * Builds a window-modal dialog around one swappable area and fills that area from the outcome of a
 * file check. The constructor lays out the title, the notes and a busy bar, then starts check(),
 * which leaves the digest check to a worker and afterwards sets player_ or error_. showPicture()
 * reads those two fields and replaces picture_ to match, so code that changes either has to call
 * it next. hideEvent() sets gone_, which check() reads after its await, and takes the player
 * apart. playersOf() adapts a playback source to the factory that check() calls.
 */
#include "app/views/previews/fragment_movie_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/records/fragments/recording_rate.h"

#include "app/base/core/localization.h"
#include "app/base/design/fonts.h"
#include "app/base/design/theme.h"
#include "app/clients/fragments/fragment_files.h"
#include "app/records/fragments/shown_names.h"

namespace app {

namespace {

// The busy area has the movie's size too, so the sheet does not jump when the player takes its
// place.
constexpr QSize kMovieSize(800, 450);
constexpr QSize kErrorSize(800, 200);

// A movie player of the player module in a view of its own, which it deletes with itself.
class PlaybackPlayer final : public FragmentMoviePlayer {
 public:
  // playback_ is declared before view_ and so is initialized first; makeView() relies on that
  // order.
  PlaybackPlayer(std::unique_ptr<MoviePlayback> playback, const std::filesystem::path& movie)
      : playback_(std::move(playback)), view_(playback_->makeView(nullptr)) {
    view_->setFixedSize(kMovieSize);
    // The preview has no sound: the player attaches no audio output.
    playback_->setView(view_);
    playback_->setSource(QUrl::fromLocalFile(QString::fromStdString(movie.string())));
  }
  // The playback lets go of the view before the view is deleted, so it never holds a dangling
  // pointer. view_ is a QPointer: if a parent widget has already deleted the view, data() is null
  // and the delete does nothing.
  ~PlaybackPlayer() override {
    playback_->setView(nullptr);
    delete view_.data();
  }
  QWidget* view() override { return view_; }
  void play() override { playback_->play(); }
  void pause() override { playback_->pause(); }

 private:
  std::unique_ptr<MoviePlayback> playback_;
  QPointer<QWidget> view_;
};

void paint(QLabel& label, const ThemeColour& colour) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, colour.resolve());
  label.setPalette(palette);
}

// The label starts without a parent; the sheet becomes its owner once the label is added to the
// layout.
QLabel* line(const QString& text, double size) {
  auto* label = new QLabel(text);
  label->setFont(ReelkeepFont::ui(size));
  label->setWordWrap(true);
  return label;
}

}  // namespace

FragmentMovieSheet::FragmentMovieSheet(RecoveryFragment fragment, std::filesystem::path root, Scheduler& scheduler,
                                       QWidget* parent, PlayerFactory players)
    : QDialog(parent), fragment_(std::move(fragment)), root_(std::move(root)), players_(std::move(players)) {
  setObjectName(QStringLiteral("fragment-movie-sheet"));
  setWindowModality(Qt::WindowModal);
  // Reads fragment_ and not the parameter, which the initializer list has already moved from.
  setWindowTitle(shownFragmentTitle(fragment_.title));
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(16);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* header = new QHBoxLayout;
  auto* title = new QLabel(shownFragmentTitle(fragment_.title));
  title->setObjectName(QStringLiteral("fragment-movie-title"));
  title->setFont(ReelkeepFont::display(22));
  header->addWidget(title, 0, Qt::AlignVCenter);
  header->addStretch(1);
  auto* close = new QPushButton(localized("Sluiten"));
  close->setObjectName(QStringLiteral("fragment-movie-close"));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  header->addWidget(close, 0, Qt::AlignVCenter);
  layout->addLayout(header);

  // A layout of its own keeps the place between header and notes while showPicture() swaps the
  // widget inside it.
  pictureArea_ = new QVBoxLayout;
  layout->addLayout(pictureArea_);

  QLabel* length = line(localized("Preview met watermerk · %@ · de preview speelt zonder geluid", lengthText(fragment_)), 12);
  length->setObjectName(QStringLiteral("fragment-movie-length"));
  layout->addWidget(length);
  QLabel* timing =
      line(localized("De timing van de preview bevestigt de oorspronkelijke opnamesnelheid en volgorde niet."), 10.5);
  timing->setObjectName(QStringLiteral("fragment-movie-timing"));
  paint(*timing, ReelkeepTheme::ink2());
  layout->addWidget(timing);
  if (const std::optional<QString> repair = fragment_.repairLabel()) {
    QLabel* repaired = line(
        localized("%@. Een ProRes-export past dezelfde reparatie toe; BRAW bewaart de teruggehaalde RAW-beeldgegevens.",
                  *repair),
        10.5);
    repaired->setObjectName(QStringLiteral("fragment-movie-repair"));
    paint(*repaired, ReelkeepTheme::warning());
    layout->addWidget(repaired);
  }
  // With neither player_ nor error_ set this puts in the busy area, so there is a picture before
  // check() has a result.
  showPicture();
  start(this, scheduler, check());
}

FragmentMovieSheet::~FragmentMovieSheet() {
  // When a visible sheet is deleted, the base destructors can no longer reach the hideEvent()
  // override, so the pause has to happen here, while player_ still exists.
  if (player_) player_->pause();
}

FragmentMovieSheet::PlayerFactory FragmentMovieSheet::playersOf(MoviePlaybackSource playback) {
  return [playback = std::move(playback)](const std::filesystem::path& movie) -> std::unique_ptr<FragmentMoviePlayer> {
    // An empty source and a source that returns null both end as a null player, which check()
    // turns into an error message.
    std::unique_ptr<MoviePlayback> made = playback ? playback() : nullptr;
    if (!made) return nullptr;
    return std::make_unique<PlaybackPlayer>(std::move(made), movie);
  };
}

QString FragmentMovieSheet::lengthText(const RecoveryFragment& fragment) {
  if (fragment.rateNumerator <= 0 || fragment.frameCount < 0 || fragment.rateDenominator < 0) return QStringLiteral("-");
  const int64_t hundredths = recording_length::units(
      fragment.frameCount, {fragment.rateNumerator, fragment.rateDenominator}, 100, recording_length::Rounding::nearest);
  // The remainder is padded to two digits: 61 frames at 30/1 give 203 hundredths, thus 2 and 3,
  // shown as "2.03 s" and not "2.3 s". The guard above keeps negative counts out, whose remainder
  // would be negative.
  return QStringLiteral("%1.%2 s").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

Task<void> FragmentMovieSheet::check() {
  // Name, digest and root are captured by value, so the worker reads no member of the sheet.
  auto work = [name = fragment_.previewFile, sha = fragment_.previewSHA256, root = root_]() {
    return FragmentFiles::verifyAsset(name, sha, root);
  };
  const CancellationToken token = co_await current_token();
  FragmentResult<void> checked = co_await on_worker(work, token);
  if (!checked.ok()) {
    error_ = checked.error().description();
  } else if (!gone_) {
    player_ = players_(root_ / fragment_.previewFile);
    if (player_)
      player_->play();
    else
      error_ = localized("Deze preview kan hier niet worden afgespeeld.");
  }
  showPicture();
  adjustSize();  // the error area is lower than the movie's
}

void FragmentMovieSheet::showPicture() {
  if (picture_) {
    pictureArea_->removeWidget(picture_);
    // deleteLater() acts only when control is back in the event loop; hiding the old widget now
    // keeps it from showing beside the new one.
    picture_->hide();
    // The player's view belongs to the player; anything else was made here.
    if (!player_ || picture_ != player_->view()) picture_->deleteLater();
    picture_ = nullptr;
  }
  if (player_) {
    picture_ = player_->view();
    picture_->setFixedSize(kMovieSize);
  } else if (error_) {
    auto* text = new QLabel(*error_);
    text->setObjectName(QStringLiteral("fragment-movie-error"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setFont(ReelkeepFont::ui(12));
    paint(*text, ReelkeepTheme::ink2());
    text->setFixedSize(kErrorSize);
    picture_ = text;
  } else {
    auto* busy = new QWidget;
    busy->setObjectName(QStringLiteral("fragment-movie-busy"));
    busy->setFixedSize(kMovieSize);
    auto* centre = new QVBoxLayout(busy);
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);  // indeterminate
    bar->setFixedWidth(200);
    centre->addWidget(bar, 0, Qt::AlignCenter);
    picture_ = busy;
  }
  pictureArea_->addWidget(picture_, 0, Qt::AlignCenter);
  // Comes after addWidget(), which gives the widget its parent. Shown without one, it would open
  // as a window of its own.
  picture_->show();
}

void FragmentMovieSheet::hideEvent(QHideEvent* event) {
  gone_ = true;
  if (player_) {
    player_->pause();
    QWidget* view = player_->view();
    pictureArea_->removeWidget(view);
    view->setParent(nullptr);
    // Cleared before the reset, because the view may go with its player and showPicture() would
    // otherwise touch a deleted widget. With player_ and picture_ both null, that call then only
    // puts in a new area.
    picture_ = nullptr;
    player_.reset();
    showPicture();
  }
  QDialog::hideEvent(event);
}

}  // namespace app
