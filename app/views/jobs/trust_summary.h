// The head of the advanced sidebar: the promise every run keeps (recovery is local, the source
// stays unchanged), one accessible element, and beneath it the caution that an engineering build
// shows and a released one never does, taking no space at all there.
#pragma once

#include <QLabel>
#include <QWidget>

namespace app {

class PrivilegedHelperService;

// The caution of an engineering build (the Info.json switch "DovrinEngineeringHelperRegistration"
// on): the warning symbol and the text in the interface face of 10.5, in the warning colour,
// wrapped, objectName "engineering-build-warning". Otherwise hidden and of no size.
class EngineeringBuildWarning : public QWidget {
  Q_OBJECT

 public:
  explicit EngineeringBuildWarning(bool engineeringBuild, QWidget* parent = nullptr);
  explicit EngineeringBuildWarning(const PrivilegedHelperService& service, QWidget* parent = nullptr);
  bool shown() const { return shown_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  bool shown_;
};

// The shield in green, "Veilig lokaal herstel" (13, semibold) and "Je bron blijft ongewijzigd"
// (10.5, secondary) as the header (objectName "trust-header", its accessible name the three
// together); then the engineering-build warning. Spacing 8.
class TrustSummaryView : public QWidget {
  Q_OBJECT

 public:
  explicit TrustSummaryView(bool engineeringBuild, QWidget* parent = nullptr);
  explicit TrustSummaryView(const PrivilegedHelperService& service, QWidget* parent = nullptr);
  QWidget* header() const { return header_; }
  EngineeringBuildWarning* warning() const { return warning_; }

 private:
  QWidget* header_;
  EngineeringBuildWarning* warning_;
};

}  // namespace app
