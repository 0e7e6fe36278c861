// The wizard's page with nothing outside it: every operation, step action, banner action and
// list action does nothing at once, the runtime is ready, motion is reduced, and the power
// source and mount table are the given test forms. Tests and probes start from it and replace
// what they watch.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/model/app_model.h"
#include "app/views/wizard/simple_recovery_view.h"
#include "platform/mounts.h"
#include "platform/power_source.h"

namespace app_test {

inline app::SimpleRecoveryView::Parts inertPageParts(std::shared_ptr<platform::TestPowerSource> power,
                                                     const platform::MountTable& mounts) {
  const auto nothing = [](app::AppModel&) -> app::Task<void> { co_return; };
  app::SimpleRecoveryView::Parts p;
  auto& o = p.operations;
  o.refreshCatalogMatches = nothing;
  o.loadGroupPages = nothing;
  o.loadSession = nothing;
  o.loadSceneAnalysis = [](app::AppModel&, std::string) {};
  o.loadFragmentSelection = [](app::AppModel&, std::string, std::string) -> app::Task<void> { co_return; };
  o.resumePlannedPreparation = nothing;
  o.refreshPhysicalDevices = nothing;
  o.refreshPrivilegedHelperState = nothing;
  o.adoptExistingCatalog = nothing;
  o.adoptExistingCarve = nothing;
  o.readNamesAgainIfGone = nothing;
  o.saveSession = [](app::AppModel&) {};
  o.deleteScan = [](app::AppModel&, app::ScanStatus) -> app::Task<void> { co_return; };
  o.chooseWorkspace = [](app::AppModel&) {};
  auto& d = p.disk;
  d.keepConnectWindowOpen = nothing;
  d.refreshDevices = nothing;
  d.selectDevice = [](app::AppModel&, const app::PhysicalDeviceDescriptor&) {};
  d.releaseProtection = [](app::AppModel&, app::PhysicalDeviceDescriptor) -> app::Task<void> { co_return; };
  d.resumeScan = [](app::AppModel&, QString) -> app::Task<void> { co_return; };
  d.search = nothing;
  d.chooseImage = [](app::AppModel&) {};
  p.list = [](app::AppModel&) {
    app::RecoveryListView::Actions actions;
    actions.release = [](app::AppModel&, QString) -> app::Task<void> { co_return; };
    return actions;
  };
  p.bringBack = [](app::AppModel&) {};
  p.reveal = [](const std::filesystem::path&) {};
  p.banner.setUp = nothing;
  p.banner.recheck = nothing;
  p.banner.refresh = nothing;
  p.banner.update = nothing;
  p.banner.move = nothing;
  p.banner.approve = nothing;
  p.banner.reveal = nothing;
  p.banner.openDiskAccessSettings = nothing;
  p.banner.probeDiskAccess = [] { return true; };
  p.runtimeStatus = [] { return app::BlackmagicRuntime::Status::ready(); };
  p.reduceMotion = [] { return true; };
  p.power = std::move(power);
  p.mounts = &mounts;
  return p;
}

}  // namespace app_test
