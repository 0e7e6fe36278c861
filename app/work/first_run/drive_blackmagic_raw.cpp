#include "app/work/first_run/drive_blackmagic_raw.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "app/work/wizard/wizard.h"

namespace app {
namespace {

bool isBraw(std::string_view extension) {
  constexpr std::string_view braw = "braw";
  return std::equal(extension.begin(), extension.end(), braw.begin(), braw.end(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; });
}

// The answers of the two file lists, kept until their row announces a new list. It hangs on
// the model as a child, so it ends with it. The groups need no keeping: the wizard keeps them.
class BrawAnswers final : public QObject {
 public:
  explicit BrawAnswers(AppModel& model) : QObject(&model) {
    setObjectName(name());
    QObject::connect(&model, &AppModel::changed, this, [this](AppModelProperty row) {
      if (row == AppModelProperty::simpleCatalogFiles) catalog.reset();
      if (row == AppModelProperty::simpleCarveFiles) carve.reset();
    });
  }

  static const QString& name() {
    static const QString text = QStringLiteral("dovrin.firstRun.blackmagicDrive");
    return text;
  }

  static BrawAnswers& of(const AppModel& model) {
    if (auto* found = model.findChild<QObject*>(name(), Qt::FindDirectChildrenOnly)) {
      return *static_cast<BrawAnswers*>(found);
    }
    // Reads are const; the answers are the model's own derived state.
    return *new BrawAnswers(const_cast<AppModel&>(model));
  }

  std::optional<bool> catalog;
  std::optional<bool> carve;
};

}  // namespace

bool simpleDriveHasBlackmagicRAW(const AppModel& model) {
  if (!simpleGroups(model).empty()) return true;
  BrawAnswers& answers = BrawAnswers::of(model);
  if (!answers.catalog) {
    const auto& files = model.simpleCatalogFiles();
    answers.catalog = std::any_of(files.begin(), files.end(),
                                  [](const CatalogFileEntry& file) { return isBraw(file.fileExtension); });
  }
  if (*answers.catalog) return true;
  if (!answers.carve) {
    const auto& files = model.simpleCarveFiles();
    answers.carve = std::any_of(files.begin(), files.end(),
                                [](const CarvedFileEntry& file) { return isBraw(file.suggestedExtension); });
  }
  return *answers.carve;
}

QMetaObject::Connection subscribeToSimpleDriveHasBlackmagicRAW(AppModel& model, QObject* context,
                                                               std::function<void()> onChange) {
  using P = AppModelProperty;
  // The kept answers forget on the same announcements; slots run in the order they were
  // connected, so they must be connected before the subscriber, which would read stale ones.
  BrawAnswers::of(model);
  simpleGroups(model);
  // The rows the wizard's groups come from, and the two file lists.
  return model.subscribe({P::physicalScanJobs, P::selectedPhysicalDeviceIdentity, P::selectedPhysicalScanJobId,
                          P::simpleAllGroups, P::simpleGroupsJobId, P::simpleCatalogFiles, P::simpleCarveFiles},
                         context, std::move(onChange));
}

}  // namespace app
