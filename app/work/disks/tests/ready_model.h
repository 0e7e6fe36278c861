// A model ready for helper work in the tests and benches of source protection: start-up done
// and a helper whose handshake passed (or failed, `verified` false).
#pragma once

#include "app/model/app_model.h"

namespace app_test {

inline void makeHelperReady(app::AppModel& model, bool verified = true) {
  app::PrivilegedHelperState state;
  state.registrationStatus = app::PrivilegedHelperRegistrationStatus::enabled;
  state.connectionVerified = verified;
  model.setPrivilegedHelperState(state);
  model.setBootstrapCompleted(true);
}

}  // namespace app_test
