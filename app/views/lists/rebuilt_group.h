// The card of recordings rebuilt frame by frame ("Beeld voor beeld herbouwd"): its header with
// the chosen and total counts and "Alles"/"Geen", the notices of the fragment choice and of
// camera formats that cannot be played here, the damaged files and carved ranges (100 at first,
// 100 more per "Toon meer"), the Blackmagic RAW pieces chosen earlier, the prepared pieces and
// the recordings still waiting, the format the pieces come back in, and the preview sheets.
//
// Counts, notes and notices are worked out once per change of what they read, never per paint;
// the lists paint only the rows in view. "Alles" and "Geen" change the fragment choice with one
// batch of the selection model, so a thousand pieces cost one save. GUI thread only.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QTreeView>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "app/views/previews/fragment_movie_sheet.h"
#include "app/views/lists/blackmagic_findings.h"
#include "app/views/lists/copied_group.h"
#include "app/views/lists/findings_source.h"
#include "app/views/lists/rebuilt_rows.h"

namespace app {

class PictureLoader;

class RebuiltGroup final : public QWidget {
  Q_OBJECT

 public:
  RebuiltGroup(RecoveryFindingsSource& findings, BlackmagicFindingsSource& blackmagic, PictureLoader& loader,
               QWidget* parent = nullptr);
  ~RebuiltGroup() override;

  // Whether the card has anything to list (the findings page shows it only then).
  bool hasContent() const;

  GroupHeader& header() { return *header_; }
  const QString& note() const { return note_; }
  // The choice's notice ("" when hidden) and whether the camera notice shows.
  QString selectionNotice() const;
  bool cameraNoticeShown() const;
  bool formatShown() const;
  bool repairNoticeShown() const;
  QComboBox& formatPicker() { return *format_; }
  QLabel& formatCaption() { return *caption_; }
  FindingsListModel& entriesModel() { return entries_; }
  BlackmagicRowsModel& rowsModel() { return rows_; }
  QTreeView& rowsView() { return *rowsView_; }
  // The sheet open now, if any.
  FragmentMovieSheet* sheet() const { return sheet_; }

  // "Alles" and "Geen".
  void chooseAll();
  void chooseNone();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void entriesChanged();
  void countsChanged();
  void noticeChanged();
  void formatChanged();
  void previewChanged();
  void openEarlier(const RecoveryFragment& fragment);
  void showSheet(const RecoveryFragment& fragment, const std::filesystem::path& folder, bool catalogPiece);
  void refitRows();

  RecoveryFindingsSource& findings_;
  BlackmagicFindingsSource& blackmagic_;
  AppModel& model_;
  GroupHeader* header_;
  QString note_;
  bool offersPictures_ = false;
  QWidget* selectionNotice_;
  QLabel* selectionText_;
  QWidget* cameraNotice_;
  FindingsListModel entries_;
  FindingsListView* entriesView_;
  BlackmagicRowsModel rows_;
  QTreeView* rowsView_;
  QWidget* formatBlock_;
  QComboBox* format_;
  QLabel* caption_;
  QWidget* repairNotice_;
  QPointer<FragmentMovieSheet> sheet_;
};

}  // namespace app
