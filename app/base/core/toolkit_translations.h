// Qt's own texts in the interface language: the file dialog and the other
// dialogs the toolkit draws itself would otherwise speak English in a Dutch
// window.
#pragma once

#include <QCoreApplication>
#include <QTranslator>
#include <filesystem>
#include <optional>

#include "app/base/core/localization.h"

namespace app {

// Installs Qt's table for `texts`' language from `folder` (Qt's translations
// folder when none is given). Where Qt has no table for the language the
// toolkit stays in English and none is installed. The table installed belongs
// to `application`.
QTranslator *installToolkitTranslations(QCoreApplication &application, const Localization &texts,
                                        const std::optional<std::filesystem::path> &folder = std::nullopt);

}  // namespace app
