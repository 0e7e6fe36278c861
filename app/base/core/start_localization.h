// The process's texts as the window interface's start makes them: from the settings store it has
// just corrected, rather than from the settings file, which the store's writer may not have
// saved yet. Kept apart from localization.h, which most sources include.
#pragma once

#include "app/base/core/localization.h"
#include "app/base/core/settings_store.h"

namespace app {

// Localization::shared(), made from `settings` when it is not made yet; the one made before
// when it is.
const Localization& sharedLocalizationFrom(const SettingsStore& settings);

}  // namespace app
