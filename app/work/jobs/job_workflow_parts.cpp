/*
 * Builds the system's set of outside connections and keeps one set per model, stored and found
 * under the same holder name.
 */
#include "app/work/jobs/job_workflow_parts.h"

#include "app/model/app_model.h"
#include "app/model/model_parts.h"

namespace app {

namespace {

const QString kHolderName = QStringLiteral("dovrin.jobWorkflowParts");

}  // namespace

JobWorkflowParts JobWorkflowParts::system() {
  // Shared by the registration field and the approval lambda, so it lives as long as either does.
  auto registration = std::make_shared<const PrivilegedHelperService>(PrivilegedHelperService::system());
  JobWorkflowParts parts;
  parts.registration = registration;
  // The source belongs to systemLinkSpeeds, hence the deleter that does nothing: a default one
  // would delete an object this pointer does not own.
  parts.linkSpeeds = std::shared_ptr<const LinkSpeedSource>(&systemLinkSpeeds(), [](const LinkSpeedSource*) {});
  // Registering again starts the units of a registration that waits to be switched on.
  parts.approve = [registration]() { (void)registration->registerHelper(); };
  return parts;
}

void installJobWorkflowParts(AppModel& model, JobWorkflowParts parts) {
  model_parts::install(model, kHolderName, std::move(parts));
}

const JobWorkflowParts& jobWorkflowParts(AppModel& model) {
  return model_parts::installed<JobWorkflowParts>(model, kHolderName,
                                                  [](AppModel&) { return JobWorkflowParts::system(); });
}

}  // namespace app
