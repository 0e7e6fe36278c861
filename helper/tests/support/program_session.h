// The real helper program run as root, end to end, on a loop device: each scenario runs in a
// forked child with a mount namespace of its own (fresh tmpfs mounts over /run, /var/tmp and
// /var/lib), where a test bundle holds the helper and an engine: the engine stand-in (it
// answers the preflight on the bare loop device, plays what the scenario asks and hands every
// other subcommand to the real engine), or the real engine alone, with the loop device shown as
// an external USB disk (presentUsbCard). The application's part is played by helper_probe, run
// as an ordinary user. The scenario notes what it saw (Findings) for the test to judge.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/scan_messages.h"
#include "support/bundle.h"
#include "support/helper_process.h"
#include "support/scratch_dir.h"
#include "support/usb_disk.h"

namespace helper_test {

// The user the probes run as (nobody).
inline constexpr uid_t probeUid = 65534;

template <typename Reply>
std::optional<Reply> decoded(const std::string& text) {
  auto reply = helper_protocol::HelperJSON::decode<Reply>(text);
  if (!reply.ok()) return std::nullopt;
  return std::move(reply).value();
}

// The reply a scenario noted under `key` in its findings file `results`; the test fails when it
// does not decode.
template <typename Reply>
Reply noted(const std::string& results, const std::string& key) {
  const std::string text = Findings::first(results, key);
  auto value = decoded<Reply>(text);
  EXPECT_TRUE(value.has_value()) << key << ": " << text;
  return value.value_or(Reply{});
}

// Enters the scenario's namespace: its own mounts over /run, /var/tmp (of `varTmpSize`, a
// tmpfs size such as "64m") and /var/lib. 0, or 90 when the machine gives no mount namespace,
// or a later step's code.
int enterNamespace(const std::string& varTmpSize = "64m");

// The helper and the probes of one scenario, inside its namespace.
class Session {
 public:
  explicit Session(std::string scratch) : scratch_(std::move(scratch)) {}
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  TestBundle bundle{"/run/reelkeep"};
  Started helper;

  // The helper started by hand: it makes its own socket.
  bool startHelper();
  // The helper started the systemd way, given the listening socket this session keeps at the
  // helper's path; started again after the helper has ended, it serves the same socket.
  bool startHelperOnSocket();

  // One probe run with these operations and requests: its replies, one a line.
  std::vector<std::string> probe(const std::vector<std::string>& arguments);
  std::string call(const std::string& operation, const std::string& request = {});
  // A probe that sends one request and then holds its connection, and with it the claim on the
  // disk it asked for, until endHolds() or the end of the session: the application's process
  // while the work runs. Its reply.
  std::string holdingCall(const std::string& operation, const std::string& request);
  // Lets every holding probe end (the application's processes quit).
  void endHolds();

  // The application run as the probes' user with its standard input on a socket the scenario
  // writes lines to, its "key value" lines read while it runs: for a scenario that acts (attaches
  // a disk, mounts it) between the application's steps.
  class Dialogue {
   public:
    Dialogue(pid_t pid, int input, std::string output) : pid_(pid), input_(input), output_(std::move(output)) {}
    Dialogue(const Dialogue&) = delete;
    Dialogue& operator=(const Dialogue&) = delete;
    ~Dialogue() { end(); }
    // The value of the first line with `key`, waited for at most `limit`; nothing when the
    // application ended or the time passed without it.
    std::optional<std::string> await(const std::string& key, std::chrono::milliseconds limit);
    // One line to its standard input; false when it no longer reads.
    bool send(const std::string& line);
    // Ends its input and waits for it to end: every line it wrote.
    std::vector<std::string> end();

   private:
    pid_t pid_;
    int input_;
    std::string output_;
  };
  std::unique_ptr<Dialogue> converse(const std::vector<std::string>& arguments);

  std::optional<helper_protocol::HelperPhysicalScanStatusResponse> status(const std::string& jobId);
  // Polls the scan until `done` holds (at most five minutes); the last status.
  std::optional<helper_protocol::HelperPhysicalScanStatusResponse> until(
      const std::string& jobId,
      const std::function<bool(const helper_protocol::HelperPhysicalScanStatusResponse&)>& done);

  // Polls a job's status until it is neither preparing nor running (at most two minutes); the
  // last reply.
  template <typename Reply>
  std::string settled(const std::string& operation, const std::string& request);

  static std::string jobRequest(const std::string& jobId);
  // The scan's folder in the helper's state.
  static std::string folderOf(const std::string& jobId);
  // Keeps a copy of a file of the namespace for the test, under `name` in the scratch folder.
  void keep(const std::string& path, const std::string& name) const;

 private:
  std::string scratch_;
  int runs_ = 0;
  int listener_ = -1;
  std::vector<std::pair<pid_t, int>> holders_;
};

template <typename Reply>
std::string Session::settled(const std::string& operation, const std::string& request) {
  std::string text;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
       std::chrono::steady_clock::now() < end;) {
    text = call(operation, request);
    auto reply = decoded<Reply>(text);
    if (reply && reply->state != "running" && reply->state != "preparing") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return text;
}

// The loop device `disk` ("loop7") presented in the scenario's namespace as an external USB
// disk (support/usb_disk.h), its whole-disk volume described by the udev `properties`: the name
// it has there and the identity `engine`'s own discovery ("physical-devices") gives it. Nothing
// when it cannot be presented or the engine does not list it alone, ready to open.
struct UsbCard {
  std::string name;
  std::string identity;
};
std::optional<UsbCard> presentUsbCard(const std::string& disk,
                                      const std::vector<std::pair<std::string, std::string>>& properties,
                                      const std::string& engine);
// The same with the whole look given (its properties describe the whole-disk volume).
std::optional<UsbCard> presentUsbCardAs(const std::string& disk, const test_support::UsbDiskLook& look,
                                        const std::string& engine);

struct LoopRun {
  std::string skipped;  // why the machine could not run it; empty when it ran
  int code = -1;        // the scenario's exit status
  std::string device;   // /dev/loopN
  std::string deviceSha256;
};

// Attaches `image` read-only to a loop device, runs `scenario` (scratch folder, disk name) in a
// forked child and takes the digest of the whole device before it is detached.
LoopRun runOnLoop(const test_support::ScratchDir& scratch, const std::string& image,
                  const std::function<int(const std::string&, const std::string&)>& scenario);

}  // namespace helper_test
