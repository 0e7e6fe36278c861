// The wizard's page on a model of its own, with every outside call replaced: the jobs' model
// operations record their names in order (each waits `stepWait` on the fake clock first, so a
// test can cancel a job between its steps), saves and deletions are counted, and the steps'
// own calls do nothing. Stages are set with the search states of one chosen disk.
#pragma once

#include <QMainWindow>
#include <QToolBar>

#include <memory>
#include <string>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "app/views/wizard/simple_recovery_view.h"
#include "platform/mounts.h"
#include "platform/power_source.h"
#include "inert_page_parts.h"
#include "support/search_states.h"

namespace app_test {

struct WizardPage {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
  std::shared_ptr<platform::TestPowerSource> power = std::make_shared<platform::TestPowerSource>();
  platform::TestMountTable mounts;
  // Every operation the page called, in order; a step ended by cancellation is marked "!".
  std::vector<std::string> calls;
  int saves = 0;
  int workspacesAsked = 0;
  std::vector<std::string> deleted;  // job ids
  std::chrono::seconds stepWait{0};
  QMainWindow window;
  app::SimpleRecoveryView* view = nullptr;

  explicit WizardPage(bool loads = true, bool withToolbar = false) {
    app::SimpleRecoveryView::Parts p = parts();
    if (withToolbar) {
      p.toolbar = [](app::AppModel&, QWidget* window) {
        auto* bar = new QToolBar(window);
        bar->setObjectName(QStringLiteral("recovery-toolbar"));
        return bar;
      };
    }
    view = new app::SimpleRecoveryView(model, loads, std::move(p));
    window.setWindowTitle(QStringLiteral("Reelkeep"));
    window.setCentralWidget(view);
    window.resize(1300, 860);
  }

  // Records `name`, after waiting on the fake clock when the page's steps wait.
  app::Task<void> step(std::string name) {
    bool whole = true;
    if (stepWait.count() > 0) {
      whole = co_await app::sleep_for(stepWait);
    }
    calls.push_back(whole ? name : name + "!");
  }

  app::SimpleRecoveryView::Parts parts() {
    app::SimpleRecoveryView::Parts p = inertPageParts(power, mounts);
    auto& o = p.operations;
    auto named = [this](const char* name) {
      return [this, name](app::AppModel&) { return step(name); };
    };
    o.refreshCatalogMatches = named("matches");
    o.loadGroupPages = named("pages");
    o.loadSession = named("session");
    o.loadSceneAnalysis = [this](app::AppModel&, std::string scan) { calls.push_back("preparation " + scan); };
    o.loadFragmentSelection = [this](app::AppModel&, std::string scan, std::string disk) {
      return step("fragments " + scan + " " + disk.substr(0, 4));
    };
    o.resumePlannedPreparation = named("resume");
    o.refreshPhysicalDevices = named("devices");
    o.refreshPrivilegedHelperState = named("helper");
    o.adoptExistingCatalog = named("catalog");
    o.adoptExistingCarve = named("carve");
    o.readNamesAgainIfGone = named("names");
    o.saveSession = [this](app::AppModel&) { ++saves; };
    o.deleteScan = [this](app::AppModel&, app::ScanStatus scan) -> app::Task<void> {
      deleted.push_back(scan.jobId);
      co_return;
    };
    o.chooseWorkspace = [this](app::AppModel&) { ++workspacesAsked; };
    return p;
  }

  // The chosen disk, listed as "CARD" of 64 GB.
  void chooseListedDisk() {
    model.setPhysicalDevices({searchCard()});
    model.setSelectedPhysicalDeviceIdentity(searchDisk());
  }
  // A search of the chosen disk in `state`: the findings page.
  void scanIn(const std::string& state) { model.setPhysicalScanJobs({searchScan(state)}); }
};

}  // namespace app_test
