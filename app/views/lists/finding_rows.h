// One list of findings as a Qt item model, and the delegate that paints its rows: the tick, the
// title and details on one line each, the sample frames' button and strip, and the pill; no
// widget per row. The model shows the first `displayLimit` entries and then one "Toon meer"
// row; "Alles" and "Geen" act on every entry of the list, shown or not.
//
// A row's texts are made when the view first asks for them and kept with the row until the
// findings change. A change of the selection sets re-reads the ticks of the rows made so far
// and announces only those that changed; a change of the sample frames announces the rows
// whose key changed and lays the list out again (a row whose strip shows grows to hold it).
// GUI thread only.
#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QStyledItemDelegate>
#include <QTimeZone>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

#include "app/records/previews/frame_sample_records.h"
#include "app/views/lists/finding_views.h"
#include "app/views/lists/findings_source.h"

namespace app {

class FindingsListModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    DetailsRole = Qt::UserRole + 1,
    PillTextRole,
    PillToneRole,     // int of FindingPill::Tone
    MoreRowRole,      // bool: the "Toon meer" row
    RemainderRole,    // the "Toon meer" row's "Nog %@. …" text
    HasSampleKeyRole, // bool
    RebuiltRole,      // bool
    ShowSamplesRole,  // setData: the sample button was pressed
    ShowMoreRole,     // setData: "Toon meer" was pressed
    EntryKeyRole,     // "file-17", "carve-3"
    BusyTickRole,     // int: the step of a loading row's busy indicator
    SampleScrollRole, // int: how far the row's sample pictures are scrolled; setData moves them
  };
  static constexpr int pageSize = 100;

  // `category`: a copied category's list; none: the rebuilt recordings.
  FindingsListModel(RecoveryFindingsSource& source, std::optional<CatalogCategory> category,
                    QObject* parent = nullptr);

  const std::vector<FindingEntry>& entries() const;
  size_t displayLimit() const { return displayLimit_; }
  size_t shownEntries() const;
  // "Toon meer": `pages` more pages of 100 rows at once.
  void showMore(size_t pages = 1);
  // "Alles" and "Geen": every entry of the list.
  void selectAll(bool selected);
  // The sample state of a row's key, for the painter (valid until the model's frame samples
  // change); none without a key or a state. Cheap for rows whose texts are not made: a view
  // measures every row it scrolls past.
  const FrameSamples::State* sampleState(int row) const;
  bool isMoreRow(int row) const { return row >= 0 && static_cast<size_t>(row) >= shownEntries(); }
  bool rebuilt(int row) const;
  void showSamples(int row);
  // How many rows have had their texts made (the rest cost nothing).
  size_t madeRows() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  void sampleRowsChanged();

 private:
  struct Made {
    QString title;
    QString details;
    FindingPill pill;
    std::optional<FrameSamples::Key> sampleKey;
    bool ticked = false;
    int scroll = 0;
  };
  const Made& made(int row) const;
  bool ticked(const FindingEntry& entry) const;
  void findingsChanged();
  void selectionChanged();
  void samplesChanged();
  // Starts the busy indicator's timer when a made row is loading, stops it when none is.
  void followBusyRows() const;
  void busyStep();

  RecoveryFindingsSource& source_;
  std::optional<CatalogCategory> category_;
  QTimeZone zone_;  // the computer's, looked up once
  size_t displayLimit_ = pageSize;
  mutable std::vector<std::unique_ptr<Made>> made_;  // by row, up to the rows shown
  // Repaints the loading rows every FrameSampleButton::busyInterval while any is loading.
  mutable QTimer busyTimer_;
  int busyTick_ = 0;
};

// Paints the rows of a FindingsListModel and takes their clicks (tick, sample button,
// "Toon meer") through editorEvent.
class FindingRowDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit FindingRowDelegate(QObject* parent = nullptr);

  // The line of a row: 7 above and below the two text lines.
  static int lineHeight();
  static int moreRowHeight();

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  // Where the parts of an entry row lie (laid left to right, mirrored for right to left).
  struct Geometry {
    QRect box;
    QRect texts;
    QRect sampleButton;
    QRect pill;
    QRect strip;
  };
  static Geometry geometry(const QStyleOptionViewItem& option, const QModelIndex& index);
  // The "Toon meer" button of the more row.
  static QRect moreButton(const QStyleOptionViewItem& option);

 private:
  int line_;  // the heights, measured once
  int more_;
};

}  // namespace app
