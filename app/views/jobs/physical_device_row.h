// One selectable disk of the disk list: its icon, its name as the inventory gives it, a
// one-line technical detail, whether its volumes are still mounted, and a selection mark. The
// whole row is one button; activating it runs the list's action. Read by accessibility as one
// element: its name the row's texts together, its description the hint, its value
// "Geselecteerd" only while selected.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <functional>
#include <optional>

#include "app/base/design/components.h"
#include "app/records/engine/physical_devices.h"
#include "app/records/helper/drive_connection.h"

namespace app {

// The named volumes in order joined by ", " (an empty name counts; left out when none has a
// name), the connection's label or else the bus protocol, and the size in the file style
// (above the largest signed 64-bit value written as that value), joined by " · ".
QString physicalDeviceDetail(const PhysicalDeviceDescriptor& device, const std::optional<DriveConnection>& connection);

class PhysicalDeviceRow : public QAbstractButton {
  Q_OBJECT

 public:
  PhysicalDeviceRow(const PhysicalDeviceDescriptor& device, bool selected,
                    const std::optional<DriveConnection>& connection, std::function<void()> action,
                    QWidget* parent = nullptr);

  bool selected() const { return selected_; }
  QString detail() const { return detail_; }
  QString mountText() const;
  // "Geselecteerd" while selected, else empty.
  QString accessibleValue() const;
  // The symbol names of the disk icon and of the selection mark.
  QString diskSymbol() const { return diskSymbol_; }
  QString markSymbol() const { return markSymbol_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PhysicalDeviceDescriptor device_;
  bool selected_;
  QString detail_;
  QString diskSymbol_;
  QString markSymbol_;
};

// A label of one line that cuts its text at the tail to the width it gets; `fullText()` keeps
// the whole.
class OneLineLabel : public ThemedLabel {
  Q_OBJECT

 public:
  OneLineLabel(const QString& text, const ThemeColour& colour, QWidget* parent = nullptr);
  QString fullText() const { return full_; }
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void cut();
  void alignToLeadingEdge();
  QString full_;
};

}  // namespace app
