// The values the model stores for source protection and for replacing the helper: the answer
// to a connect-window request, the request itself as a replaceable step, and the four steps of
// a helper replacement. Header only and free of the model, so the model's row table can name
// them; the operations that use them are in app/work/disks/source_protection_model.h.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "app/base/core/task.h"
#include "app/records/helper/privileged_helper_state.h"

namespace app {

class AppModel;

// The helper's answer to a connect-window request: the identities of the disks it protects for
// this user and the volumes (kernel names) it made read-only during the window, in its order.
struct ConnectWindowAnswer {
  std::set<QString> protectedIdentities;
  QStringList readOnlyVolumes;

  ConnectWindowAnswer() = default;
  ConnectWindowAnswer(std::set<QString> identities, QStringList volumes)
      : protectedIdentities(std::move(identities)), readOnlyVolumes(std::move(volumes)) {}
  // Identities only, no volumes: `ConnectWindowAnswer{"ab…", "cd…"}`.
  ConnectWindowAnswer(std::initializer_list<QString> identities) : protectedIdentities(identities) {}

  bool operator==(const ConnectWindowAnswer&) const = default;
};

// The one road of the connect-window loop to the helper: asks for a window of `seconds`
// (900 to open or renew, 0 to close); nothing when there is no usable answer. Runs on the GUI
// thread. An empty function stands for the standard request (standardConnectWindowRequest).
using ConnectWindowRequest = std::function<Task<std::optional<ConnectWindowAnswer>>(AppModel&, int64_t seconds)>;

// The steps of a helper replacement that reach outside the model, each replaceable (tests
// script them). An empty step stands for its standard form:
//   hold        the application's mount guard held for 60 s when the build permits registering
//   reregister  PrivilegedHelperService::reregister() on a worker, its status or error
//   readState   waits (5 s at most) for a helper-state refresh under way, then refreshes
//   release     the mount guard released on a worker (its read-only mounts)
struct HelperReplacement {
  std::function<void()> hold;
  std::function<Task<RegistrationResult<PrivilegedHelperRegistrationStatus>>()> reregister;
  std::function<Task<void>(AppModel&)> readState;
  std::function<Task<void>()> release;
};

}  // namespace app
