// The recording groups of a diagnosis report as a list model and its painted rows: "#id", the
// frame size and count over tier · layout · bytes, the status (the scanner's selection, eligible,
// or evidence only) and, for eligible groups only, the chip "Kies" or "Herstelkeuze".
//
// A report holds tens of thousands of groups and the model announces it again on every step of a
// restore, so the list is model/view: a new report of the same groups and selection changes
// nothing, and a new choice changes the two rows it moves between.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "app/records/engine/diagnosis_report.h"

class QLabel;

namespace app {

// The status of a group by the first rule that applies.
enum class DiagnosisGroupStatus { scannerSelection, eligible, evidenceOnly };

class DiagnosisGroupListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    groupIdRole = Qt::UserRole + 1,
    numberRole,       // "#id"
    titleRole,        // "w × h · n frames"
    detailRole,       // "tier · layout · bytes"
    statusRole,       // DiagnosisGroupStatus as int
    statusTextRole,   // "Scannerselectie", "Geschikt" or "Alleen bewijs"
    buttonShownRole,  // eligible groups only
    buttonTextRole,   // "Herstelkeuze" for the chosen group, else "Kies"
    buttonEnabledRole,
    dividerRole,  // every row whose id differs from the last group's
  };

  explicit DiagnosisGroupListModel(QObject* parent = nullptr);

  // Resets the rows only when the groups or the scanner's selection differ from those shown.
  void setGroups(const std::vector<DiagnosisGroup>& groups, const std::vector<int64_t>& selectedGroupIds);
  // Changes the rows of the former and the new choice only.
  void setChosen(std::optional<int64_t> chosen);
  std::optional<int64_t> chosen() const { return chosen_; }
  int64_t groupId(int row) const { return rows_.at(size_t(row)).groupId; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  int rowOf(std::optional<int64_t> groupId) const;

  // What a row shows, small and fixed: the engine's words (tier, layout) are kept once each in
  // `words_`, as a report repeats a handful of them over all its groups.
  struct Row {
    int64_t groupId = 0;
    int64_t frameCount = 0;
    uint64_t bytes = 0;
    uint32_t tier = 0;
    uint32_t layout = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    bool eligible = false;
    bool operator==(const Row&) const = default;
  };

  std::vector<Row> rows_;
  std::vector<QString> words_;
  std::vector<int64_t> selectedIds_;
  std::set<int64_t> selected_;
  std::vector<std::pair<int64_t, int>> firstRow_;  // (group id, first row), by id: one block, not a node per group
  std::optional<int64_t> chosen_;
};

// Paints one group row and turns a click on an enabled chip into `chosen`.
class DiagnosisGroupDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit DiagnosisGroupDelegate(QObject* parent = nullptr);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  // Where the chip of a row lies within the row's rectangle `row` (left to right or mirrored).
  static QRect buttonRect(const QRect& row, const QString& text, Qt::LayoutDirection direction);
  static int rowHeight();

 signals:
  void chosen(int64_t groupId);

 private:
  QPersistentModelIndex pressed_;
};

// The list with its placeholder "Geen groepen gevonden" when the report has no groups. The view
// shows up to ten rows and scrolls within itself beyond that.
class DiagnosisGroupList : public QWidget {
  Q_OBJECT

 public:
  explicit DiagnosisGroupList(QWidget* parent = nullptr);

  void setGroups(const std::vector<DiagnosisGroup>& groups, const std::vector<int64_t>& selectedGroupIds,
                 std::optional<int64_t> chosen);

  DiagnosisGroupListModel& model() { return *model_; }
  QListView& view() { return *view_; }
  QWidget& placeholder() { return *placeholder_; }
  // Where the chip of `row` is, in the view's viewport.
  QRect buttonRect(int row) const;

 signals:
  void chosen(int64_t groupId);

 private:
  void fitHeight();

  DiagnosisGroupListModel* model_;
  DiagnosisGroupDelegate* delegate_;
  QListView* view_;
  QWidget* placeholder_;
};

}  // namespace app
