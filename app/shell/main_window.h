// The application's main window. For now it greets the user in the interface language.
#pragma once

#include <QMainWindow>

namespace app {

class Localization;

class MainWindow : public QMainWindow {
 public:
  // `texts` outlives the window.
  explicit MainWindow(const Localization& texts, QWidget* parent = nullptr);
};

}  // namespace app
