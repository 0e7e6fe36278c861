/*
 * Looks for a table in one folder, first for the exact locale and then, for Portuguese, for the
 * Brazilian one. The caller gets a null pointer when neither loads.
 */
#include "app/base/core/toolkit_translations.h"

#include <QLibraryInfo>
#include <memory>

namespace app {

namespace fs = std::filesystem;

QTranslator *installToolkitTranslations(QCoreApplication &application, const Localization &texts,
                                        const std::optional<fs::path> &folder) {
  const QString where =
      folder ? QString::fromStdString(folder->string()) : QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Until release() the unique_ptr deletes the translator on the early return; afterwards its
  // parent, the application, is the sole owner.
  auto translator = std::make_unique<QTranslator>(&application);
  bool loaded = translator->load(texts.locale(), QStringLiteral("qtbase"), QStringLiteral("_"), where);
  // Qt carries Brazilian Portuguese only: closer to Portuguese than English is.
  if (!loaded && texts.locale().language() == QLocale::Portuguese)
    loaded = translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                              QStringLiteral("_"), where);
  if (!loaded) return nullptr;
  application.installTranslator(translator.get());
  return translator.release();
}

}  // namespace app
