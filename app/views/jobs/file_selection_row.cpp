/*
 * Shows one file choice as a row: a title, the chosen path or a placeholder, and a button. The
 * button only runs the caller's action; the row changes its path when setPath is called, not by
 * itself. Both setPath and a resize end in fitPath, which sets the height of the path field from
 * the text and the available width.
 */
#include "app/views/jobs/file_selection_row.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/base/core/localization.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/theme.h"
#include "app/views/jobs/view_parts.h"

namespace app {

namespace {

QString requiredText() { return localized("vereist"); }
QString nothingChosenText() { return localized("Niet geselecteerd"); }
QString chooseText() { return localized("Kies…"); }

constexpr int kMostLines = 2;

}  // namespace

FileSelectionRow::FileSelectionRow(const QString& title, const std::optional<QString>& path, bool required,
                                   std::function<void()> action, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("file-selection-row"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* heading = new QHBoxLayout;
  heading->setSpacing(4);
  title_ = new QLabel(title);
  title_->setObjectName(QStringLiteral("file-title"));
  title_->setTextFormat(Qt::PlainText);
  title_->setFont(ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold));
  heading->addWidget(title_, 0, Qt::AlignVCenter);
  setAccessibleName(title);
  if (required) {
    required_ = new ThemedLabel(requiredText(), StandardColours::secondary());
    required_->setObjectName(QStringLiteral("file-required"));
    required_->setFont(ReelkeepFont::ui(10, ReelkeepFont::Weight::medium));
    heading->addWidget(required_, 0, Qt::AlignVCenter);
  }
  heading->addStretch();
  texts->addLayout(heading);

  // The path wraps anywhere (a path has few blanks), is cut after two lines and can be selected
  // and copied exactly as it stands.
  pathText_ = new QTextEdit;
  pathText_->setObjectName(QStringLiteral("file-path"));
  pathText_->setReadOnly(true);
  pathText_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  pathText_->setFrameShape(QFrame::NoFrame);
  pathText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pathText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pathText_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  pathText_->document()->setDocumentMargin(0);
  pathText_->setFont(ReelkeepFont::ui(10.5));
  // A text edit paints its content on a viewport of its own, so the fill is turned off for both to
  // let the row's background show through.
  pathText_->viewport()->setAutoFillBackground(false);
  pathText_->setAutoFillBackground(false);
  pathText_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Tab passes over the field; after a click the keyboard can select text in it.
  pathText_->setFocusPolicy(Qt::ClickFocus);
  texts->addWidget(pathText_);
  row->addLayout(texts, 1);

  row->addSpacing(16);
  choose_ = new QPushButton(chooseText());
  choose_->setObjectName(QStringLiteral("file-choose"));
  // With an empty function the button is still shown, but a click does nothing.
  if (action) connect(choose_, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
  row->addWidget(choose_, 0, Qt::AlignTop);

  setPath(path);
}

// Only an absent path gives the placeholder; an empty string counts as a path and is shown empty.
QString FileSelectionRow::shownText() const { return path_ ? *path_ : nothingChosenText(); }

void FileSelectionRow::setTitle(const QString& title) {
  title_->setText(title);
  setAccessibleName(title);
}

// path_ is set first, since shownText and through it fitPath read it.
void FileSelectionRow::setPath(const std::optional<QString>& path) {
  path_ = path;
  pathText_->setPlainText(shownText());
  const QColor colour = path_ ? ReelkeepTheme::ink().resolve() : StandardColours::secondary().resolve();
  setForeground(*pathText_, colour);
  pathText_->setAccessibleName(shownText());
  fitPath();
}

// A new width can wrap the path differently, so the height is worked out again.
void FileSelectionRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitPath();
}

void FileSelectionRow::fitPath() {
  // As high as the text's lines at the width it has, at most two; laid out here so the height
  // does not wait for the text field's own layout.
  const int width = pathText_->width() > 0 ? pathText_->width() : 400;
  QTextLayout layout(shownText(), pathText_->font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  int lines = 0;
  layout.beginLayout();
  // Stops after at most three lines, enough to know that the text exceeds two. A path that would
  // wrap to five lines counts as 3 and is clamped to 2 below; the clamp also keeps one line's
  // height for empty text.
  for (QTextLine line = layout.createLine(); line.isValid() && lines <= kMostLines; line = layout.createLine()) {
    line.setLineWidth(width);
    ++lines;
  }
  layout.endLayout();
  lines = std::clamp(lines, 1, kMostLines);
  // Rounded up so that a fractional line spacing cuts nothing off: 13.2 for two lines gives 26.4,
  // then 27, plus 2 makes 29.
  const int height = int(std::ceil(QFontMetricsF(pathText_->font()).lineSpacing() * lines)) + 2;
  // A new height makes the layout run again, which can lead back here through resizeEvent; leaving
  // an equal height alone ends that round.
  if (pathText_->height() != height) pathText_->setFixedHeight(height);
}

}  // namespace app
