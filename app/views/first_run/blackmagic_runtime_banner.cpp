#include "app/views/first_run/blackmagic_runtime_banner.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/base/core/localization.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/work/first_run/drive_blackmagic_raw.h"

namespace app {

BlackmagicRuntimeBanner::BlackmagicRuntimeBanner(AppModel& model, StatusProvider status, QWidget* parent)
    : QGroupBox(parent), model_(model), provider_(std::move(status)), status_(provider_()) {
  setObjectName(QStringLiteral("blackmagic-runtime-required"));

  auto* content = new QVBoxLayout(this);
  content->setSpacing(12);
  content->setAlignment(Qt::AlignLeading | Qt::AlignTop);

  // The card's label: the symbol and the title.
  auto* label = new QHBoxLayout;
  auto* symbol = new QLabel;
  // Most disks never show the card.
  setSymbolWhenShown(*symbol, QStringLiteral("arrow.down.circle"), 16);
  auto* title = new QLabel(localized("Blackmagic RAW installeren"));
  title->setFont(ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold));
  label->addWidget(symbol);
  label->addWidget(title);
  label->addStretch();
  content->addLayout(label);

  // Never truncated: it wraps to the width it gets and takes the height it needs.
  explanation_ = new ThemedLabel(QString(), ReelkeepTheme::ink2());
  explanation_->setObjectName(QStringLiteral("blackmagic-runtime-explanation"));
  explanation_->setFont(ReelkeepFont::ui(12));
  explanation_->setWordWrap(true);
  explanation_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  content->addWidget(explanation_);

  auto* buttons = new QHBoxLayout;
  buttons->setAlignment(Qt::AlignVCenter);
  auto* open = new QPushButton(localized("Open de supportpagina van Blackmagic Design"));
  open->setObjectName(QStringLiteral("blackmagic-runtime-support-page"));
  // A browser that cannot be started is not the user's problem to hear about here.
  QObject::connect(open, &QPushButton::clicked, this,
                   [] { QDesktopServices::openUrl(BlackmagicRuntime::supportPage()); });
  auto* again = new QPushButton(localized("Controleer opnieuw"));
  again->setObjectName(QStringLiteral("blackmagic-runtime-check-again"));
  QObject::connect(again, &QPushButton::clicked, this, [this] { checkAgain(); });
  buttons->addWidget(open);
  buttons->addWidget(again);
  buttons->addStretch();
  content->addLayout(buttons);

  subscribeToSimpleDriveHasBlackmagicRAW(model_, this, [this] { refresh(); });
  refresh();
}

void BlackmagicRuntimeBanner::checkAgain() {
  status_ = provider_();
  refresh();
}

void BlackmagicRuntimeBanner::refresh() {
  const std::optional<QString> text = BlackmagicRuntime::explanation(status_);
  const bool shown = text && simpleDriveHasBlackmagicRAW(model_);
  // Set only when shown: a selectable label lays its text out as a document at once, work the
  // page would otherwise do before its first paint for a card that most disks never show.
  if (shown) explanation_->setText(*text);
  // Hidden, it takes no space in the page's layout. Without a parent yet it must not become a
  // window of its own: showing it is then its page's call.
  if (!shown) setHidden(true);
  else if (parentWidget() != nullptr) setHidden(false);
}

}  // namespace app
