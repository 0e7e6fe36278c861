// The names of prepared pieces as the interface shows them. A piece's title and its scene's
// label are stored in one form whatever the interface language ("Opname 3 · deel 2",
// "Scene 1"), so that a session reads the same in every language; they are shown translated,
// with the interface's digits. A stored name of another form is shown as it stands.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "app/base/core/localization.h"

namespace app {

// The stored title of piece `number` of recording `groupID`.
std::string storedFragmentTitle(int64_t groupID, int64_t number);

QString shownFragmentTitle(const std::string& stored, const Localization& texts);
QString shownSceneLabel(const std::string& stored, const Localization& texts);
// In the interface language.
QString shownFragmentTitle(const std::string& stored);
QString shownSceneLabel(const std::string& stored);

}  // namespace app
