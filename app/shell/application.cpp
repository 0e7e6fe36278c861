#include "app/shell/application.h"

#include <QApplication>

#include "app/core/localization.h"
#include "app/core/settings_store.h"
#include "app/shell/main_window.h"

namespace app {

int runApplication(int argc, char** argv) {
  {
    // Before the application object exists and the interface language is chosen, which reads
    // the same list.
    IniSettingsStore settings(IniSettingsStore::standardPath());
    forgetForcedEnglish(settings);
  }
  QApplication application(argc, argv);
  const Localization& texts = Localization::shared();
  QApplication::setLayoutDirection(texts.direction());
  MainWindow window(texts);
  window.show();
  return application.exec();
}

}  // namespace app
