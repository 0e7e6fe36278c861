// The application's side of the helper's source protection, as operations on the model (GUI
// thread). The helper keeps the disk the user chose read-only while it stays protected, and
// while a connect window is open it makes every disk attached meanwhile read-only (listing its
// volumes by kernel name) until the user frees a volume or the window closes.
//
// Each operation sends one source-protection request on a client of its own and never throws:
// every outcome lands in the model's rows (protectedSourceIdentities, connectWindowOpen,
// readOnlyWindowVolumes, sourceProtectionMessage, releasedSourceIdentities). `options` says
// where the helper is (the installed helper when left empty; tests name a scripted one).
//
// The connect window: keepConnectWindowOpen keeps one open while its caller runs. It asks for
// 900 s, asks again once connectWindowRenewal has passed since the last request (tested after
// each wait phase of connectWindowPollInterval), sleeps in steps of the smaller of the poll
// and wait intervals, asks the new helper at once when helperGeneration changes, and closes the
// window with a request for 0 s when cancelled after it sent anything. One loop runs at a time:
// a second caller's loop starts once the first one's has ended. The loop reaches the helper
// only through the model's connectWindowRequest (empty: standardConnectWindowRequest()).
#pragma once

#include <optional>
#include <string>
#include <utility>

#include <QString>

#include "app/base/core/task.h"
#include "app/records/engine/physical_devices.h"
#include "app/clients/helper/privileged_helper_client.h"
#include "app/records/helper/source_protection_records.h"

namespace app {

// The longest a connect window is asked for, in seconds; 0 closes it.
inline constexpr int64_t connectWindowSeconds = 900;

// Asks the helper to protect `device`. Without a verified helper the message is cleared and
// nothing is sent.
Task<void> protectSource(AppModel& model, PhysicalDeviceDescriptor device,
                         PrivilegedHelperClient::Options options);
// Asks the helper to stop protecting `device`; on any reply the release is noted.
Task<void> releaseSourceProtection(AppModel& model, PhysicalDeviceDescriptor device,
                                   PrivilegedHelperClient::Options options);
// Asks the helper for an eject window of the protected `device`: true when it is open.
Task<bool> suspendSourceProtectionForEject(AppModel& model, PhysicalDeviceDescriptor device,
                                           PrivilegedHelperClient::Options options);
// Asks the helper to make one window volume (a kernel name) writable again.
Task<void> freeReadOnlyVolume(AppModel& model, QString volume, PrivilegedHelperClient::Options options);

// The same four with the installed helper. Overloads, not default arguments, each passing a
// named Options: g++ 12 frees a default argument's temporary twice when the call stands inside a
// co_await, and warns that a temporary handed to a coroutine may be destroyed unmade.
inline Task<void> protectSource(AppModel& model, PhysicalDeviceDescriptor device) {
  PrivilegedHelperClient::Options installed;
  return protectSource(model, std::move(device), std::move(installed));
}
inline Task<void> releaseSourceProtection(AppModel& model, PhysicalDeviceDescriptor device) {
  PrivilegedHelperClient::Options installed;
  return releaseSourceProtection(model, std::move(device), std::move(installed));
}
inline Task<bool> suspendSourceProtectionForEject(AppModel& model, PhysicalDeviceDescriptor device) {
  PrivilegedHelperClient::Options installed;
  return suspendSourceProtectionForEject(model, std::move(device), std::move(installed));
}
inline Task<void> freeReadOnlyVolume(AppModel& model, QString volume) {
  PrivilegedHelperClient::Options installed;
  return freeReadOnlyVolume(model, std::move(volume), std::move(installed));
}
// Records a disk the user released and forgets it as the wizard's selection (resetting the
// wizard's per-disk state through the simpleResetDiskSession operation first).
Task<void> noteSourceReleased(AppModel& model, QString identity);

// The standard connect-window request through a new client at `options`: nothing when the
// call fails, the reply carries an errorCode, or a window of more than 0 s was asked for and the
// reply carries no connectWindowUntil.
ConnectWindowRequest standardConnectWindowRequest(PrivilegedHelperClient::Options options);
// The same with the installed helper (an overload, as above: it is asked for inside coroutines).
inline ConnectWindowRequest standardConnectWindowRequest() {
  PrivilegedHelperClient::Options installed;
  return standardConnectWindowRequest(std::move(installed));
}

// Keeps a connect window open until the calling task is cancelled (cancel its handle), then
// returns once its loop has closed the window and cleaned up.
Task<void> keepConnectWindowOpen(AppModel& model);

// Whether the model's helper passed its handshake (the state was read and verified).
bool helperConnectionVerified(const AppModel& model);

}  // namespace app
