/*
 * Builds the card that lists damaged recordings to be rebuilt and turns its buttons into changes
 * of the choice. The constructor lays out header, notices, two lists and format picker once; after
 * that, signals from the findings, the fragment selection and the export settings drive small
 * refresh methods that reread their source and show, hide or relabel widgets. Ticks and presses go
 * to the models, and the widgets follow when the models signal back. The card itself keeps little:
 * a picture flag and note worked out from the findings, and a guarded pointer to the one open
 * preview sheet.
 */
#include "app/views/lists/rebuilt_group.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/picture_loader.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/records/fragments/fragment_export_progress.h"
#include "app/views/previews/fragment_movie_sheet.h"
#include "app/model/app_model.h"
#include "app/views/lists/assistive_rows.h"

namespace app {

namespace {

// Whether a finding has pictures to look at before choosing it.
bool offersPictures(const FindingEntry& entry, const FindingRecords& records) {
  // A catalog file settles the answer by itself; the carve rules below apply when the entry has no
  // catalog file.
  if (const CatalogFileEntry* file = records.file(entry)) return file->offersFrames();
  const CarvedFileEntry* carve = records.carve(entry);
  if (!carve) return false;
  // A complete carve is judged by its container: a video whose suggested extension is mov, mp4 or
  // m4v. The extension is lowered first, so "MOV" passes too.
  if (carve->complete) {
    QString extension = QString::fromStdString(carve->suggestedExtension).toLower();
    return carve->extractable && carve->category.text() == "video" &&
           (extension == QLatin1String("mov") || extension == QLatin1String("mp4") ||
            extension == QLatin1String("m4v"));
  }
  // An incomplete carve needs at least one rebuildable frame and, where the duration is known, a
  // full second: 999 ms is refused, 1000 ms passes, and an unknown duration does not count against
  // it.
  return carve->rebuildableFrames && *carve->rebuildableFrames > 0 &&
         (!carve->rebuildableDurationMs || *carve->rebuildableDurationMs >= 1000);
}

// A file whose frames would be rebuilt but that this program cannot play back.
bool unplayableCamera(const FindingEntry& entry, const FindingRecords& records) {
  const CatalogFileEntry* file = records.file(entry);
  // Both optionals are tested before the dereference below; a file without a recording check, or
  // whose check names no rebuildable kind, raises no camera notice.
  if (!file || !file->canBeRebuilt() || !file->recordingCheck || !file->recordingCheck->rebuildableKind) return false;
  const std::string& kind = *file->recordingCheck->rebuildableKind;
  return kind == "r3d" || kind == "crm" || kind == "nev";
}

// Makes an icon-and-text row and hands its label back through the reference, so the caller can
// fill or change the text later. The row owns both labels. Colours are resolved here, once, when
// the row is made.
QWidget* notice(QWidget* parent, const char* symbol, QLabel*& text, bool warning) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  auto* icon = new QLabel(row);
  icon->setPixmap(reelkeepSymbol(QString::fromLatin1(symbol)).pixmap(12, 12));
  text = new QLabel(row);
  text->setFont(ReelkeepFont::ui(12));
  text->setWordWrap(true);
  // Plain text keeps Qt from reading markup into a message that happens to contain angle brackets.
  text->setTextFormat(Qt::PlainText);
  QPalette palette = text->palette();
  palette.setColor(QPalette::WindowText,
                   warning ? ReelkeepTheme::warning().resolve() : ReelkeepTheme::ink2().resolve());
  text->setPalette(palette);
  layout->addWidget(icon, 0, Qt::AlignTop);
  layout->addWidget(text, 1);
  return row;
}

// The selection model's isSelected for every piece of a list at once: the saved choice's ids and
// plans are indexed once, where asking the model piece by piece walks the whole choice each
// time, quadratic on a card of thousands of pieces.
class ChosenPieces {
 public:
  explicit ChosenPieces(const FragmentSelectionModel& selection) : selection_(selection) {
    // The views borrow the strings of the model's saved choice instead of copying them. An
    // instance must therefore be built, asked and dropped before that choice changes, as
    // countsChanged and chooseAll do.
    if (const auto& saved = selection.selection()) {
      plans_.reserve(saved->fragments.size());
      for (const RecoveryFragment& fragment : saved->fragments) plans_.emplace(fragment.id, fragment.planSHA256);
    }
  }
  bool operator()(const RecoveryFragment& piece) const {
    // A piece still being frozen counts as chosen already, whatever its plan, so the count does
    // not wait for the save.
    if (selection_.freezing().contains(piece.id)) return true;
    // The id alone is not enough: a piece with a saved id but another plan is a different piece
    // and counts as not chosen. The multimap allows one id to be held with several plans.
    const auto held = plans_.equal_range(piece.id);
    return std::any_of(held.first, held.second, [&](const auto& entry) { return entry.second == piece.planSHA256; });
  }

 private:
  const FragmentSelectionModel& selection_;
  std::unordered_multimap<std::string_view, std::string_view> plans_;
};

QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  return line;
}

}  // namespace

// Builds the widgets, connects them, and then runs the refresh methods by hand, since no signal
// has fired yet for the state the models are already in.
RebuiltGroup::RebuiltGroup(RecoveryFindingsSource& findings, BlackmagicFindingsSource& blackmagic,
                           PictureLoader& loader, QWidget* parent)
    : QWidget(parent),
      findings_(findings),
      blackmagic_(blackmagic),
      model_(findings.model()),
      entries_(findings, std::nullopt),
      rows_(findings.model(), blackmagic) {
  reelkeepCard(*this, false);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(10);
  header_ = new GroupHeader(localized("Beeld voor beeld herbouwd"), QString(), this);
  column->addWidget(header_);
  connect(header_, &GroupHeader::all, this, &RebuiltGroup::chooseAll);
  connect(header_, &GroupHeader::none, this, &RebuiltGroup::chooseNone);

  // The call also sets selectionText_, which noticeChanged fills later.
  selectionNotice_ = notice(this, "exclamationmark.triangle", selectionText_, true);
  column->addWidget(selectionNotice_);
  // A local pointer is enough here: this text is set once, and only the row's visibility changes
  // afterwards.
  QLabel* cameraText = nullptr;
  cameraNotice_ = notice(this, "eye.slash", cameraText, false);
  cameraText->setText(localized(
      "Reelkeep kan geen RED-, Canon RAW- of Nikon RAW-opnamen afspelen. Hun beelden worden hier niet getoond, en "
      "een herbouwd bestand wordt niet afgespeeld om het te controleren: open het daarna in de software van de "
      "cameramaker of in DaVinci Resolve."));
  column->addWidget(cameraNotice_);

  entriesView_ = new FindingsListView(entries_, this);
  column->addWidget(entriesView_);

  rowsView_ = new QTreeView(this);
  rowsView_->setModel(&rows_);
  // The view is the delegate's parent and so deletes it; setItemDelegate itself takes no
  // ownership.
  rowsView_->setItemDelegate(new BlackmagicRowDelegate(model_, loader, rowsView_));
  rowsView_->setRootIsDecorated(false);
  rowsView_->setHeaderHidden(true);
  // Heights differ from row to row: a waiting recording has a sample strip and perhaps a problem
  // text under its title, a piece has neither.
  rowsView_->setUniformRowHeights(false);
  // Being chosen is a tick drawn by the delegate from the fragment selection, so the view's own
  // selection would be a second, unrelated state.
  rowsView_->setSelectionMode(QAbstractItemView::NoSelection);
  // By row: the view measures only the rows in view, not every waiting recording.
  rowsView_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  rowsView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rowsView_->setFrameShape(QFrame::NoFrame);
  rowsView_->viewport()->setAutoFillBackground(false);
  column->addWidget(rowsView_);
  // A picture that arrives repaints the rows in view; nothing else is drawn again.
  connect(&loader, &PictureLoader::ready, rowsView_->viewport(), [view = rowsView_] { view->viewport()->update(); });
  connect(&rows_, &BlackmagicRowsModel::playEarlier, this, &RebuiltGroup::openEarlier);
  // From the keyboard (Enter) as by a press, a waiting recording opens its gallery.
  connect(rowsView_, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
    if (index.isValid() && rows_.kind(index.row()) == BlackmagicRowsModel::Kind::waiting)
      rows_.setData(index, true, BlackmagicRowsModel::PlayRole);
  });
  // Connected after setModel, so on a reset the view has dropped its old rows before refitRows
  // measures the new ones.
  connect(&rows_, &QAbstractItemModel::modelReset, this, &RebuiltGroup::refitRows);
  // A screen reader's press: a waiting recording opens its gallery, a rebuilt one is chosen or
  // left, as a press on its row or its tick does.
  pressRowsOnAssistiveToggle(*rowsView_, [this](const QModelIndex& index) {
    if (rows_.kind(index.row()) == BlackmagicRowsModel::Kind::waiting)
      rows_.setData(index, true, BlackmagicRowsModel::PlayRole);
    else
      rows_.setData(index, !index.data(BlackmagicRowsModel::TickedRole).toBool(), BlackmagicRowsModel::TickedRole);
  });

  formatBlock_ = new QWidget(this);
  auto* formatColumn = new QVBoxLayout(formatBlock_);
  formatColumn->setContentsMargins(0, 0, 0, 0);
  formatColumn->setSpacing(10);
  formatColumn->addWidget(divider(formatBlock_));
  auto* formatRow = new QHBoxLayout;
  formatRow->setSpacing(10);
  auto* formatLabel = new QLabel(localized("Blackmagic RAW komt terug als"), formatBlock_);
  formatLabel->setFont(ReelkeepFont::ui(12));
  format_ = new QComboBox(formatBlock_);
  // The enum value travels as item data. Reading and setting the format both go through it, so the
  // entries can change order without touching the handlers.
  format_->addItem(localized("Oorspronkelijk formaat · BRAW (.braw)"), static_cast<int>(FragmentExportFormat::braw));
  format_->addItem(localized("Gerepareerde video · ProRes 422 (.mov)"), static_cast<int>(FragmentExportFormat::proRes));
  format_->setAccessibleName(formatLabel->text());
  format_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  caption_ = new QLabel(formatBlock_);
  caption_->setFont(ReelkeepFont::ui(10.5));
  caption_->setForegroundRole(QPalette::PlaceholderText);
  // Wraps rather than widening the card.
  caption_->setWordWrap(true);
  formatRow->addWidget(formatLabel);
  formatRow->addWidget(format_);
  formatRow->addWidget(caption_, 1);
  formatColumn->addLayout(formatRow);
  QLabel* repairText = nullptr;
  repairNotice_ = notice(formatBlock_, "exclamationmark.triangle", repairText, false);
  repairText->setText(localized(
      "Een bestand in het oorspronkelijke formaat bewaart elk beeld zoals het op de schijf staat: schade die deze "
      "previews opvullen met beelden ernaast, zit er nog in. Kies Gerepareerde video voor het beeld zoals je het "
      "hier ziet."));
  formatColumn->addWidget(repairNotice_);
  column->addWidget(formatBlock_);
  // QComboBox::activated fires for a user's pick and not for setCurrentIndex, so formatChanged can
  // update the picker without the value being written back.
  connect(format_, &QComboBox::activated, this, [this](int index) {
    const auto chosen = static_cast<FragmentExportFormat>(format_->itemData(index).toInt());
    if (model_.fragmentExport().format() != chosen) model_.fragmentExport().setFormat(chosen);
  });

  connect(&findings_, &RecoveryFindingsSource::findingsChanged, this, &RebuiltGroup::entriesChanged);
  connect(&findings_, &RecoveryFindingsSource::selectionChanged, this, &RebuiltGroup::countsChanged);
  // The rows model made its own connection to this signal when it was constructed, earlier than
  // this one, so the rows are reset before the counts and the format block are refreshed.
  connect(&blackmagic_, &BlackmagicFindingsSource::findingsChanged, this, [this] {
    countsChanged();
    formatChanged();
  });
  FragmentSelectionModel& selection = model_.fragmentSelection();
  connect(&selection, &FragmentSelectionModel::selectionChanged, this, &RebuiltGroup::countsChanged);
  connect(&selection, &FragmentSelectionModel::freezingChanged, this, &RebuiltGroup::countsChanged);
  connect(&selection, &FragmentSelectionModel::selectionIssueChanged, this, &RebuiltGroup::noticeChanged);
  connect(&selection, &FragmentSelectionModel::issueChanged, this, &RebuiltGroup::noticeChanged);
  connect(&selection, &FragmentSelectionModel::previewIDChanged, this, &RebuiltGroup::previewChanged);
  connect(&model_.fragmentExport(), &FragmentExportProgress::formatChanged, this, &RebuiltGroup::formatChanged);
  connect(&model_.fragmentExport(), &FragmentExportProgress::runningChanged, this, &RebuiltGroup::formatChanged);
  // entriesChanged ends in countsChanged, so the header's counts and note are filled by this call
  // as well.
  entriesChanged();
  noticeChanged();
  formatChanged();
  refitRows();
}

RebuiltGroup::~RebuiltGroup() {
  // The sheet's parent is the window, not this card, so it would otherwise outlive the card. The
  // QPointer is null if the sheet has closed and deleted itself.
  if (sheet_) delete sheet_.data();
}

bool RebuiltGroup::hasContent() const {
  const auto& b = blackmagic_.findings();
  return !findings_.findings().rebuilt().empty() || !b.fragments.empty() || !b.chosenEarlier.empty() ||
         !b.waiting.empty();
}

// isHidden reads the widget's own flag, where isVisible would also be false while the card or its
// window is not shown. The answers here hold before the first show too.
QString RebuiltGroup::selectionNotice() const { return selectionNotice_->isHidden() ? QString() : selectionText_->text(); }
bool RebuiltGroup::cameraNoticeShown() const { return !cameraNotice_->isHidden(); }
bool RebuiltGroup::formatShown() const { return !formatBlock_->isHidden(); }
// The notice sits inside the format block and keeps its own flag when the block is hidden, so both
// have to be asked.
bool RebuiltGroup::repairNoticeShown() const { return formatShown() && !repairNotice_->isHidden(); }

void RebuiltGroup::entriesChanged() {
  // Walked once per change of the findings, not per paint.
  const auto& entries = findings_.findings().rebuilt();
  const FindingRecords records = findings_.records();
  // Cleared first because the loop can only switch it on; an emptied list must end up without
  // pictures.
  offersPictures_ = false;
  bool camera = false;
  for (const FindingEntry& entry : entries) {
    if (!offersPictures_ && offersPictures(entry, records)) offersPictures_ = true;
    if (!camera && unplayableCamera(entry, records)) camera = true;
    // Two yes-or-no answers are all the walk is for, so it stops as soon as both are yes.
    if (offersPictures_ && camera) break;
  }
  cameraNotice_->setVisible(camera);
  entriesView_->setVisible(!entries.empty());
  entriesView_->refit();
  // Comes last because the header's note depends on offersPictures_, which was just worked out.
  countsChanged();
}

void RebuiltGroup::countsChanged() {
  const auto& b = blackmagic_.findings();
  // Built afresh for this one count, since it borrows from the current saved choice.
  const ChosenPieces chosen(model_.fragmentSelection());
  size_t chosenPieces = 0;
  for (const RecoveryFragment& piece : b.fragments) chosenPieces += chosen(piece) ? 1 : 0;
  const size_t entries = findings_.findings().rebuilt().size();
  // Pieces chosen earlier count in both numbers, as they are chosen by definition. With 4 of 10
  // entries, 2 of 6 pieces and 3 earlier ones, the header gets 4 + 2 + 3 = 9 of 10 + 6 + 3 = 19.
  const int64_t selected = static_cast<int64_t>(findings_.chosenRebuilt() + chosenPieces + b.chosenEarlier.size());
  const int64_t total = static_cast<int64_t>(entries + b.fragments.size() + b.chosenEarlier.size());
  header_->setCounts(selected, total);
  // A Blackmagic piece, new or earlier, has a preview, so one is enough for the longer note;
  // otherwise the flag from entriesChanged decides.
  const bool pictures = !b.fragments.empty() || !b.chosenEarlier.empty() || offersPictures_;
  note_ = pictures ? localized("Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen "
                               "is. Waar beelden te zien zijn, bekijk ze voordat je kiest.")
                   : localized("Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen "
                               "is.");
  header_->setNote(note_);
}

void RebuiltGroup::noticeChanged() {
  const FragmentSelectionModel& selection = model_.fragmentSelection();
  // There is room for one message: selectionIssue goes first, and issue shows when there is none.
  // With neither, the row is hidden and its text emptied.
  const std::optional<QString>& text = selection.selectionIssue() ? selection.selectionIssue() : selection.issue();
  selectionNotice_->setVisible(text.has_value());
  // The selection model's texts are in the interface language already.
  selectionText_->setText(text.value_or(QString()));
}

void RebuiltGroup::formatChanged() {
  const auto& b = blackmagic_.findings();
  const FragmentExportProgress& progress = model_.fragmentExport();
  formatBlock_->setVisible(!b.fragments.empty() || !b.chosenEarlier.empty());
  // Looked up by value rather than by position. A format that is not in the list gives -1, which
  // leaves the picker blank instead of showing a wrong entry.
  format_->setCurrentIndex(format_->findData(static_cast<int>(progress.format())));
  // Locked while an export runs; runningChanged calls this method again, which frees the picker
  // afterwards.
  format_->setEnabled(!progress.running());
  const bool proRes = progress.format() == FragmentExportFormat::proRes;
  caption_->setText(proRes ? localized("Alleen beeld: een ProRes-kopie bevat geen geluid.")
                           : localized("Het geluid komt mee waar het nog op de schijf staat; waar het verloren ging, is "
                                       "het stil."));
  // A piece without a repair count is treated as unrepaired. The notice needs one repaired piece,
  // listed or chosen earlier, and the original format.
  const auto repaired = [](const RecoveryFragment& piece) { return piece.repairedFrames && *piece.repairedFrames > 0; };
  repairNotice_->setVisible(!proRes && (std::any_of(b.fragments.begin(), b.fragments.end(), repaired) ||
                                        std::any_of(b.chosenEarlier.begin(), b.chosenEarlier.end(), repaired)));
}

void RebuiltGroup::chooseAll() {
  // Files and carved ranges are chosen through the findings source; the Blackmagic pieces follow
  // below through the selection model.
  findings_.selectListed(std::nullopt, true);
  // The pieces not chosen yet, as the list shows them now; chosen-earlier ones stay as they are.
  const ChosenPieces chosen(model_.fragmentSelection());
  std::vector<std::string> ids;
  for (const RecoveryFragment& piece : blackmagic_.findings().fragments) {
    // Ids are copied into strings because the lookup's views may not survive the change of choice
    // that select brings.
    if (!chosen(piece)) ids.push_back(piece.id);
  }
  if (ids.empty()) return;
  // One batch: the same refusals per piece as one at a time, and one save of the choice.
  start(&model_, model_.scheduler(), model_.fragmentSelection().select(std::move(ids), true));
}

void RebuiltGroup::chooseNone() {
  findings_.selectListed(std::nullopt, false);
  // Works from the saved choice rather than the listed pieces, so pieces chosen earlier, which
  // stand in a list of their own, are let go too.
  const auto& saved = model_.fragmentSelection().selection();
  if (!saved) return;
  std::vector<std::string> ids;
  for (const RecoveryFragment& piece : saved->fragments) ids.push_back(piece.id);
  if (ids.empty()) return;
  start(&model_, model_.scheduler(), model_.fragmentSelection().select(std::move(ids), false));
}

void RebuiltGroup::previewChanged() {
  FragmentSelectionModel& selection = model_.fragmentSelection();
  const auto& id = selection.previewID();
  if (!id) {
    // The property tells whose sheet is open. One showing an earlier piece was not opened through
    // the preview id, so clearing the id leaves it alone.
    if (sheet_ && sheet_->property("catalogPiece").toBool()) sheet_->close();
    return;
  }
  const auto& catalog = selection.catalog();
  const auto& root = selection.root();
  const RecoveryFragment* found = nullptr;
  // The id may name a piece that the current catalog no longer has, or there may be no catalog;
  // found then stays null.
  if (catalog) {
    for (const RecoveryFragment& piece : catalog->fragments) {
      if (piece.id == *id) {
        found = &piece;
        break;
      }
    }
  }
  if (!found || !root) {
    // Nothing to show: the sheet does not open, and the request is cleared.
    selection.setPreviewID(std::nullopt);
    return;
  }
  showSheet(*found, *root, true);
}

void RebuiltGroup::openEarlier(const RecoveryFragment& fragment) {
  const auto& root = model_.fragmentSelection().root();
  if (!root) return;  // no folder: nothing to play
  // Earlier pieces play from the folder of the saved choice under the root, where catalog pieces
  // play from the root itself.
  showSheet(fragment, *root / "selection", false);
}

void RebuiltGroup::showSheet(const RecoveryFragment& fragment, const std::filesystem::path& folder, bool catalogPiece) {
  // One sheet at a time: the old one is deleted at once, before sheet_ is pointed at its
  // successor.
  if (sheet_) delete sheet_.data();
  auto* sheet = new FragmentMovieSheet(fragment, folder, model_.scheduler(), window(),
                                       FragmentMovieSheet::playersOf(model_.operations().moviePlayback));
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  // Read back by previewChanged to tell the two kinds of sheet apart.
  sheet->setProperty("catalogPiece", catalogPiece);
  sheet_ = sheet;
  if (catalogPiece) {
    // When the user closes the sheet, the model must stop naming its piece. If the close came from
    // previewChanged, the id is empty already and nothing is written.
    connect(sheet, &QDialog::finished, this, [this] {
      // Written only while it still holds a value.
      if (model_.fragmentSelection().previewID()) model_.fragmentSelection().setPreviewID(std::nullopt);
    });
  }
  // open() returns straight away and blocks only the parent window, so the event loop and the
  // scheduler's work carry on.
  sheet->open();
}

void RebuiltGroup::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A waiting row's strip grows with the width: measure the rows in view again.
  rowsView_->doItemsLayout();
  refitRows();
}

void RebuiltGroup::refitRows() {
  // As tall as the rows up to 640 points, scrolling inside beyond that; only the first rows are
  // measured.
  int height = 0;
  const int rows = rows_.rowCount();
  // Stops once the limit is reached, however long the list. With rows of 100 and a limit of 640,
  // seven rows are measured, giving 700, which is then cut to 640.
  for (int row = 0; row < rows && height < FindingsListView::maximumHeight; ++row) {
    height += rowsView_->sizeHintForRow(row);
  }
  height = std::min(height, FindingsListView::maximumHeight);
  rowsView_->setFixedHeight(height);
  // Without rows the height is 0, and hiding the view also spares the column's spacing around it.
  rowsView_->setVisible(rows > 0);
}

}  // namespace app
