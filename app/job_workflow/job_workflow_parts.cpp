#include "app/job_workflow/job_workflow_parts.h"

#include <QObject>

#include "app/model/app_model.h"

namespace app {

namespace {

const QString kHolderName = QStringLiteral("dovrin.jobWorkflowParts");

// The parts ride on the model as a child object, so that they end with it; found by its name
// (a class without meta-object information cannot be told apart by findChild's cast).
class PartsHolder final : public QObject {
 public:
  PartsHolder(JobWorkflowParts parts, QObject* parent) : QObject(parent), parts(std::move(parts)) {
    setObjectName(kHolderName);
  }
  JobWorkflowParts parts;
};

PartsHolder* holderOf(AppModel& model) {
  return static_cast<PartsHolder*>(model.findChild<QObject*>(kHolderName, Qt::FindDirectChildrenOnly));
}

}  // namespace

JobWorkflowParts JobWorkflowParts::system() {
  auto registration = std::make_shared<const PrivilegedHelperService>(PrivilegedHelperService::system());
  JobWorkflowParts parts;
  parts.registration = registration;
  parts.linkSpeeds = std::shared_ptr<const LinkSpeedSource>(&systemLinkSpeeds(), [](const LinkSpeedSource*) {});
  // Registering again starts the units of a registration that waits to be switched on.
  parts.approve = [registration]() { (void)registration->registerHelper(); };
  return parts;
}

void installJobWorkflowParts(AppModel& model, JobWorkflowParts parts) {
  delete holderOf(model);
  new PartsHolder(std::move(parts), &model);
}

const JobWorkflowParts& jobWorkflowParts(AppModel& model) {
  PartsHolder* holder = holderOf(model);
  if (holder == nullptr) holder = new PartsHolder(JobWorkflowParts::system(), &model);
  return holder->parts;
}

}  // namespace app
