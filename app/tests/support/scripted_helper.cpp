/*
 * Serves length-prefixed requests on a Unix socket with whatever a script returns, and builds the
 * identity, status and options with which a client accepts that server. An acceptor thread starts
 * one serving thread for each connection, which reads a frame, records it if asked, runs the
 * script and sends the reply. The mutex guards the recorded requests and the list of open
 * descriptors. The script runs outside it, possibly on several threads at once, so a script with
 * state of its own must guard that itself.
 */
#include "scripted_helper.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "helper-protocol/helper_json.h"

namespace app_test {

namespace hp = helper_protocol;
using namespace std::chrono_literals;

namespace {

// One send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a peer that has gone
// into a false result instead of a SIGPIPE that would end the test program.
bool sendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

ScriptedHelper::ScriptedHelper(std::string socketPath, Script script, bool recordRequests)
    : path_(std::move(socketPath)), script_(std::move(script)), record_(recordRequests) {
  listener_ = platform::UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  struct sockaddr_un address {};
  address.sun_family = AF_UNIX;
  // A path as long as the field is refused too: the last byte stays zero from the initialisation
  // and ends the string.
  if (path_.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + path_);
  std::memcpy(address.sun_path, path_.data(), path_.size());
  if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_.get(), 64) != 0)
    throw std::runtime_error("cannot listen at " + path_);
  // Started last, so a client can connect as soon as the constructor returns, and a throw above
  // leaves no running thread behind.
  acceptor_ = std::thread([this] {
    for (;;) {
      platform::UniqueFd peer(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (stopping_ || !peer.valid()) return;
      ++connections_;
      const std::lock_guard lock(mutex_);
      // Joining under the mutex cannot deadlock: `ended` is set only after serve() has returned,
      // so that thread no longer needs the lock.
      std::erase_if(servers_, [](Server& server) {
        if (!*server.ended) return false;
        server.thread.join();
        return true;
      });
      peers_.push_back(peer.get());
      auto ended = std::make_shared<std::atomic<bool>>(false);
      servers_.push_back({std::thread([this, ended, fd = peer.release()] {
                            serve(platform::UniqueFd(fd));
                            *ended = true;
                          }),
                          ended});
    }
  });
}

ScriptedHelper::~ScriptedHelper() {
  // Set before the shutdowns, so that each thread they wake sees it and leaves its loop.
  stopping_ = true;
  ::shutdown(listener_.get(), SHUT_RDWR);
  // Once the acceptor is joined nothing adds to `servers_` or `peers_`, which is why the last loop
  // can read `servers_` without the lock.
  acceptor_.join();
  {
    // The lock ends with this block, before the joins: each serving thread takes it on its way out
    // and would otherwise wait for ever.
    const std::lock_guard lock(mutex_);
    for (int fd : peers_) ::shutdown(fd, SHUT_RDWR);
  }
  for (auto& server : servers_) server.thread.join();
  ::unlink(path_.c_str());
}

void ScriptedHelper::serve(platform::UniqueFd peer) {
  for (;;) {
    auto frame = hp::readRequestFrame(peer.get(), hp::Clock::now() + 60s);
    if (!frame.ok() || !frame->has_value() || stopping_) break;
    if (record_) {
      const std::lock_guard lock(mutex_);
      requests_.push_back(**frame);
    }
    const ScriptedReply reply = script_(**frame);
    if (reply.delay > 0ms) {
      // Slept in slices of 5 ms, so that a long delay does not hold up the destructor.
      const auto until = hp::Clock::now() + reply.delay;
      while (!stopping_ && hp::Clock::now() < until) std::this_thread::sleep_for(5ms);
    }
    if (reply.close || stopping_) break;
    // Four bytes in network order. A body of 5 bytes is announced as 5; with `announcedLength` 100
    // the header says 100 and the same 5 bytes follow.
    const uint32_t length = htonl(reply.announcedLength.value_or(static_cast<uint32_t>(reply.body.size())));
    std::string frameBytes(reinterpret_cast<const char*>(&length), sizeof length);
    frameBytes += reply.body;
    bool sent = true;
    if (reply.pieceGap > 0ms) {
      for (size_t i = 0; sent && i < frameBytes.size() && !stopping_; ++i) {
        sent = sendAll(peer.get(), frameBytes.data() + i, 1);
        std::this_thread::sleep_for(reply.pieceGap);
      }
    } else {
      sent = sendAll(peer.get(), frameBytes.data(), frameBytes.size());
    }
    // After a made-up length the two sides no longer agree where the next frame starts, so the
    // connection ends here.
    if (!sent || reply.announcedLength) break;
  }
  // The number leaves the list before `peer` closes it on return; otherwise the destructor could
  // shut down an unrelated descriptor that had been given the same number.
  const std::lock_guard lock(mutex_);
  std::erase(peers_, peer.get());
}

std::vector<hp::RequestFrame> ScriptedHelper::requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<hp::Operation> ScriptedHelper::operations() const {
  std::vector<hp::Operation> out;
  for (const auto& frame : requests()) out.push_back(frame.operation);
  return out;
}

ScriptedHelper::Script ScriptedHelper::table(std::map<hp::Operation, std::string> replies) {
  return [replies = std::move(replies)](const hp::RequestFrame& frame) {
    const auto found = replies.find(frame.operation);
    if (found == replies.end()) return ScriptedReply{.close = true};
    return ScriptedReply{.body = found->second};
  };
}

hp::HelperInstallationIdentity testIdentity() {
  return {"4711", std::string(40, 'c'), std::string(64, 'e')};
}

hp::HelperStatusResponse acceptedStatus(const hp::HelperInstallationIdentity& identity) {
  return hp::HelperStatusResponse::make(std::string(hp::helperVersionText), 0, static_cast<uint32_t>(::getuid()),
                                        static_cast<int32_t>(::getpid()), identity.applicationBuild,
                                        identity.helperCodeDirectoryHash, identity.engineSha256);
}

std::string acceptedStatusJson() { return hp::HelperJSON::encode(acceptedStatus(testIdentity())).value(); }

app::PrivilegedHelperClient::Options scriptedClientOptions(const std::string& socketPath,
                                                           std::chrono::milliseconds callTimeout) {
  app::PrivilegedHelperClient::Options options;
  options.connection.socketPath = socketPath;
  options.connection.callTimeout = callTimeout;
  options.connection.helperUserId = static_cast<uint32_t>(::geteuid());
  options.identity = [] { return common::Result<hp::HelperInstallationIdentity>(testIdentity()); };
  return options;
}

}  // namespace app_test
