// The small label that names the state of one found recording's preview: the phase's symbol and
// short line, in the warning colour when the preview went wrong (partial, failed, source
// changed) and the secondary colour otherwise. It shows no counts, times or details; its text
// size comes from its container. Accessibility identifier (object name): "preview-status".
// GUI thread only.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "app/base/core/localization.h"
#include "app/records/previews/preview_status.h"

class QLabel;

namespace app {

class PreviewStatusLabel : public QWidget {
 public:
  explicit PreviewStatusLabel(const SimplePreviewStatus& status, QWidget* parent = nullptr,
                              const Localization& texts = Localization::shared());

  void setStatus(const SimplePreviewStatus& status);
  SimplePreviewStatus::Phase phase() const { return phase_; }
  QString text() const;
  // The colour the label is drawn in now, resolved against the appearance in force.
  QColor colour() const;

  // The symbol of a phase, and whether the phase is shown as a warning.
  static QString icon(SimplePreviewStatus::Phase phase);
  static bool warns(SimplePreviewStatus::Phase phase);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void show_();

  const Localization& texts_;
  SimplePreviewStatus::Phase phase_;
  QLabel* symbol_;
  QLabel* text_;
};

}  // namespace app
