// What the settings, about and help windows start, each doing nothing: for tests that open those
// windows on a model of their own and watch something else.
#pragma once

#include <filesystem>

#include <QUrl>

#include "app/views/first_run/support_views.h"

namespace app_test {

inline app::SupportViewActions quietSupportActions() {
  app::SupportViewActions actions;
  actions.chooseWorkspace = [](app::AppModel&) {};
  actions.reveal = [](const std::filesystem::path&) { return true; };
  auto nothing = [](app::AppModel&) -> app::Task<void> { co_return; };
  actions.registerHelper = nothing;
  actions.approve = nothing;
  actions.refresh = nothing;
  actions.open = [](const QUrl&) {};
  actions.banner = app::FirstRunActions{};
  actions.banner.probeDiskAccess = [] { return true; };
  return actions;
}

}  // namespace app_test
