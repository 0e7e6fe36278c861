// A helper that answers from a script: a listening socket in a scratch folder of the test's own
// user, served by threads of the test program. Each request is recorded; each reply may come
// late, in pieces, too long, or not at all (the connection closed instead). Clients connect as
// to the real helper, with Connection::Options naming the test's socket and user.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/clients/helper/privileged_helper_client.h"
#include "helper-protocol/connection.h"
#include "helper-protocol/frames.h"
#include "helper-protocol/status.h"
#include "platform/unique_fd.h"

namespace app_test {

struct ScriptedReply {
  std::string body;                        // the reply's JSON; empty: the empty reply
  std::chrono::milliseconds delay{0};      // waited before the reply is sent
  bool close = false;                      // close the connection instead of replying
  std::chrono::milliseconds pieceGap{0};   // not 0: the frame goes out a byte at a time, this far apart
  std::optional<uint32_t> announcedLength; // a header announcing this length, then the body as it is
};

class ScriptedHelper {
 public:
  using Script = std::function<ScriptedReply(const helper_protocol::RequestFrame&)>;

  // Listens at `socketPath` (its folder must be the test's, not writable by others). A bench
  // that measures its clients' memory records nothing.
  ScriptedHelper(std::string socketPath, Script script, bool recordRequests = true);
  ~ScriptedHelper();
  ScriptedHelper(const ScriptedHelper&) = delete;
  ScriptedHelper& operator=(const ScriptedHelper&) = delete;

  // Every request so far, in the order they arrived.
  std::vector<helper_protocol::RequestFrame> requests() const;
  std::vector<helper_protocol::Operation> operations() const;
  int connections() const { return connections_.load(); }

  // A script from a table: the reply of each operation, status included; an operation the
  // table lacks closes the connection.
  static Script table(std::map<helper_protocol::Operation, std::string> replies);

 private:
  void serve(platform::UniqueFd peer);

  std::string path_;
  Script script_;
  bool record_ = true;
  platform::UniqueFd listener_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<helper_protocol::RequestFrame> requests_;
  std::vector<int> peers_;  // open connections, shut down when the helper stops
  // One thread a connection; those that ended are joined at the next connection, so that a
  // long run of clients holds no more than its open connections.
  struct Server {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  std::vector<Server> servers_;
  std::thread acceptor_;
};

// The identity a test's client expects, and the status reply of a helper of that build,
// running as root, for this process.
helper_protocol::HelperInstallationIdentity testIdentity();
helper_protocol::HelperStatusResponse acceptedStatus(const helper_protocol::HelperInstallationIdentity& identity);
std::string acceptedStatusJson();

// Client options for the scripted helper at `socketPath`: its user is the test's, the
// identity testIdentity(), each exchange bounded by `callTimeout` (by default the client's own:
// a script that builds a large hand-over before it answers is slow on a busy machine).
app::PrivilegedHelperClient::Options scriptedClientOptions(
    const std::string& socketPath, std::chrono::milliseconds callTimeout = std::chrono::seconds(30));

}  // namespace app_test
