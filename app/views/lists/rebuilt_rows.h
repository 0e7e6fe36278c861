// The Blackmagic RAW rows of the rebuilt recordings card as one Qt item model and one delegate:
// the pieces chosen earlier, the prepared pieces and the recordings still waiting, in that order,
// painted without a widget per row. A row's texts are made when the view asks for them; a
// thumbnail or overview picture comes from the application's picture loader, which reads files
// on its workers only, so painting rows never opens a file. GUI thread only.
#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <cstdint>
#include <optional>

#include "app/views/previews/sample_strip.h"
#include "app/views/lists/blackmagic_findings.h"
#include "app/work/wizard/catalog_matching.h"

namespace app {

class AppModel;
class PictureLoader;
class SceneAnalysisProgress;

// The texts of a piece row: its scene line and its pill (the duration of selection_summary.h's
// fragmentDurationMs).
QString pieceSceneLine(const RecoveryFragment& fragment, bool earlier);
QString piecePill(const RecoveryFragment& fragment);

// The texts of a waiting row: the matched file's name or "Opname <id>"; "Blackmagic RAW ·
// zonder naam gevonden", with "· ongeveer <duration>" when frames and a known rate give one (the
// length its pieces will show, at the rate they will play at); and how far preparation is with
// it: at work, failed this run, made ready into nothing that plays, or waiting.
QString waitingTitle(int64_t groupId, const CatalogMatches& matches);
QString waitingDetails(int64_t frameCount, std::optional<double> framesPerSecond);
QString waitingState(int64_t groupId, const SceneAnalysisProgress& analysis, bool nothingPlayable = false);
// The line under a waiting row: why its preparation failed, why nothing of it plays, or why its
// overview failed; nothing otherwise.
QString waitingProblem(int64_t groupId, const SceneAnalysisProgress& analysis, bool nothingPlayable);

class BlackmagicRowsModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  enum class Kind { earlier, piece, waiting };
  enum Role {
    KindRole = Qt::UserRole + 1,  // int of Kind
    TickedRole,                   // bool; setData: the box was clicked
    PlayRole,                     // setData: the thumbnail was pressed
    SceneRole,
    RepairRole,     // the repair label, or nothing
    PillRole,       // the pill's text
    ThumbnailRole,  // the thumbnail's path, or nothing
    DetailsRole,
    FailureRole,  // a waiting row's problem line (waitingProblem), or nothing
    GroupIdRole,
    FrameCountRole,
  };

  BlackmagicRowsModel(AppModel& model, BlackmagicFindingsSource& source, QObject* parent = nullptr);

  Kind kind(int row) const;
  const RecoveryFragment* fragment(int row) const;
  const BlackmagicWaitingGroup* waiting(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  // A chosen-earlier piece's thumbnail was pressed (a catalog piece's sets the preview id).
  void playEarlier(const app::RecoveryFragment& fragment);

 private:
  void findingsChanged();
  void piecesChanged();
  void waitingChanged();

  AppModel& model_;
  BlackmagicFindingsSource& source_;
};

// Paints the rows of a BlackmagicRowsModel and takes their clicks (tick, thumbnail).
class BlackmagicRowDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int thumbnailWidth = 96;
  static constexpr int thumbnailHeight = 54;

  BlackmagicRowDelegate(AppModel& model, PictureLoader& loader, QObject* parent = nullptr);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  // Where the box and the thumbnail of a piece row lie.
  static QRect box(const QRect& row);
  static QRect thumbnail(const QRect& row);

 private:
  SampleStrip stripOf(const QModelIndex& index) const;

  AppModel& model_;
  PictureLoader& loader_;
};

}  // namespace app
