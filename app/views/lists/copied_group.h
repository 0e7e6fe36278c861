// The card of findings copied back as they were ("Teruggekopieerd zoals ze waren"): its header
// with the chosen count and "Alles"/"Geen" over every copied finding, the notice of recordings
// that could not be judged in time, and one section per category that has findings (video
// open, the others closed), each with its count, size, chosen count, "Alles"/"Geen" and its
// rows, 100 at first and 100 more per "Toon meer".
//
// Counts and sizes are worked out once per change of the findings or the selection, never per
// paint. A section keeps its open state and its number of shown rows while its category stays
// in the findings; one that leaves and returns starts afresh. GUI thread only.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <array>
#include <memory>

#include "app/views/lists/finding_rows.h"
#include "app/views/lists/finding_views.h"
#include "app/views/lists/findings_source.h"

class QVBoxLayout;

namespace app {

// The icon (symbol name) and title of a category's section.
const char* copiedCategorySymbol(CatalogCategory category);
QString copiedCategoryTitle(CatalogCategory category);

// The list of one section's rows: as tall as its rows up to `maximumHeight`, scrolling inside
// beyond that, so a section of a million shown rows lays out only the rows in view.
class FindingsListView final : public QTreeView {
  Q_OBJECT

 public:
  static constexpr int maximumHeight = 640;
  explicit FindingsListView(FindingsListModel& model, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  void refit();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // A sideways turn of the wheel (or Shift with it) over a row's sample pictures moves them
  // along the row; any other turn scrolls the list.
  void wheelEvent(QWheelEvent* event) override;

 private:
  FindingsListModel& model_;
};

class CopiedCategory final : public QWidget {
  Q_OBJECT

 public:
  CopiedCategory(RecoveryFindingsSource& source, CatalogCategory category, QWidget* parent = nullptr);

  CatalogCategory category() const { return category_; }
  bool expanded() const { return expanded_; }
  void setExpanded(bool expanded);
  FindingsListModel& listModel() { return model_; }
  FindingsListView& listView() { return *list_; }
  QLabel& countLabel() { return *count_; }
  QLabel& chosenLabel() { return *chosen_; }
  QPushButton& allButton() { return *all_; }
  QPushButton& noneButton() { return *none_; }
  QToolButton& disclosure() { return *disclosure_; }

 private:
  void findingsChanged();
  void selectionChanged();

  RecoveryFindingsSource& source_;
  CatalogCategory category_;
  FindingsListModel model_;
  bool expanded_;
  QToolButton* disclosure_;
  QLabel* title_;
  QLabel* count_;
  QLabel* chosen_;
  QPushButton* all_;
  QPushButton* none_;
  FindingsListView* list_;
};

class CopiedGroup final : public QWidget {
  Q_OBJECT

 public:
  explicit CopiedGroup(RecoveryFindingsSource& source, QWidget* parent = nullptr);

  GroupHeader& header() { return *header_; }
  // The notice of unjudged recordings (hidden when there is nothing to say).
  QLabel& notice() { return *noticeText_; }
  bool noticeShown() const;
  // The sections in the category order, only those with findings.
  std::vector<CopiedCategory*> sections() const;
  CopiedCategory* section(CatalogCategory category) const { return sections_[static_cast<size_t>(category)]; }
  // Video files shown as video whose recording was not judged.
  size_t unjudgedRecordings() const { return unjudged_; }

 private:
  void findingsChanged();
  void selectionChanged();
  void noticeChanged();

  RecoveryFindingsSource& source_;
  GroupHeader* header_;
  QWidget* notice_;
  QLabel* noticeText_;
  QVBoxLayout* sectionsLayout_;
  std::array<CopiedCategory*, RecoveryFindings::categoryCount> sections_{};
  std::array<QWidget*, RecoveryFindings::categoryCount> dividers_{};
  size_t unjudged_ = 0;
};

}  // namespace app
