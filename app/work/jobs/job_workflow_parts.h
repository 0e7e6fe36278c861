// What the job workflow's operations reach outside the model: the helper's registration, the
// helper's socket, the link speeds of disks and the approval call (whether this install may set
// the helper up is the model's installLocation). A running application uses the system's; a test installs its own on the model
// before it runs an operation.
#pragma once

#include <functional>
#include <memory>

#include "app/clients/helper/privileged_helper_client.h"
#include "app/clients/helper/privileged_helper_service.h"
#include "app/records/helper/drive_connection.h"

namespace app {

class AppModel;

struct JobWorkflowParts {
  // Registration status, the build's switch, registering (each blocks: called on workers).
  std::shared_ptr<const PrivilegedHelperService> registration;
  // Each helper call makes a new client with these.
  PrivilegedHelperClient::Options helperClient;
  // Read on a worker, keyed by the disk's kernel name.
  std::shared_ptr<const LinkSpeedSource> linkSpeeds;
  // Asks the system to let the registered helper run (blocks; called on a worker). Its outcome
  // shows in the next registration status.
  std::function<void()> approve;

  // The running system's: the bundle's registration, the helper's socket, sysfs, registering
  // again as the approval.
  static JobWorkflowParts system();
};

// Gives the model its parts (replacing earlier ones); they live as long as the model.
void installJobWorkflowParts(AppModel& model, JobWorkflowParts parts);
// The parts installed on the model, else the system's (installed at the first call).
const JobWorkflowParts& jobWorkflowParts(AppModel& model);

}  // namespace app
