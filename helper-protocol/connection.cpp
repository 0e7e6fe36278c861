/*
 * Connects to the helper over a Unix stream socket and carries one request and its reply at a
 * time. Opening checks who owns the socket's folder and file before connecting, and who serves the
 * socket afterwards; a Connection is returned only when all of them are the expected user. Each
 * call then goes through exchange, which leaves the answer in reply_ and uses broken_ to refuse
 * further calls once one has failed partway. Calls share that buffer and flag, so they must run
 * one after another.
 */
#include "helper-protocol/connection.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

namespace helper_protocol {

namespace {

using common::Error;

// The folder and the socket must belong to the helper's user, and nobody else may put another
// socket in their place.
common::Status check_socket_owner(const std::string& path, uint32_t helper_user) {
  // A bare file name has an empty parent, for which lstat fails, so the path needs a folder part.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  struct stat status {};
  // lstat does not follow a symbolic link, so a link standing in for the folder fails the next
  // test instead of being judged by its target.
  if (::lstat(folder.c_str(), &status) != 0) return Error::from_errno(errno, "looking at " + folder);
  if (!S_ISDIR(status.st_mode)) return Error(folder + " is not a folder", common::ErrorKind::invalid_data);
  if (status.st_uid != helper_user)
    return Error("the helper's socket folder " + folder + " belongs to user " + std::to_string(status.st_uid) +
                     ", not " + std::to_string(helper_user),
                 common::ErrorKind::invalid_data);
  // Write permission on a folder allows its entries to be renamed or replaced whoever owns them.
  // Mode 0755 passes; 0775 does not.
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return Error("the helper's socket folder " + folder + " is writable by others", common::ErrorKind::invalid_data);
  if (::lstat(path.c_str(), &status) != 0) return Error::from_errno(errno, "looking at " + path);
  if (!S_ISSOCK(status.st_mode)) return Error(path + " is not a socket", common::ErrorKind::wrong_type);
  if (status.st_uid != helper_user)
    return Error("the helper's socket " + path + " belongs to user " + std::to_string(status.st_uid) + ", not " +
                     std::to_string(helper_user),
                 common::ErrorKind::invalid_data);
  return {};
}

}  // namespace

Outcome<Connection> Connection::open(const Options& options) {
  const std::string& path = options.socketPath;
  const std::string what = "connecting to the helper at " + path;
  struct sockaddr_un address {};
  address.sun_family = AF_UNIX;
  // Strictly shorter than the array, so that the zeroed address keeps a terminating null after the
  // copied bytes.
  if (path.empty() || path.size() >= sizeof address.sun_path)
    return Error(what + ": the path does not fit a socket address", common::ErrorKind::invalid_input);
  std::memcpy(address.sun_path, path.data(), path.size());
  TRY_CTX(check_socket_owner(path, options.helperUserId), what);

  // Non-blocking, so that a full backlog returns EAGAIN at once and the loop below can enforce the
  // deadline.
  platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.valid()) return Error::from_errno(errno, what);
  const Deadline deadline = Clock::now() + options.callTimeout;
  for (;;) {
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
    if (errno == EINTR) continue;
    // A full backlog: the helper is busy accepting; try again until the deadline.
    if (errno != EAGAIN) return Error::from_errno(errno, what);
    // Tested after an attempt has failed, so even a zero timeout tries to connect once.
    if (Clock::now() >= deadline) return Error::from_errno(ETIMEDOUT, what);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // Blocking from now on: the frame channel waits inside its reads, bounded by the deadline.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  // Clears only O_NONBLOCK and keeps the other status flags.
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
    return Error::from_errno(errno, what + ": making the socket blocking");

  struct ucred peer {};
  socklen_t size = sizeof peer;
  // The kernel supplies these credentials for the socket actually connected to, which covers a
  // change at the path after check_socket_owner looked at it.
  if (::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
    return Error::from_errno(errno, what + ": reading the peer's credentials");
  if (peer.uid != options.helperUserId)
    return Error(what + ": the socket is served by user " + std::to_string(peer.uid) + ", not " +
                     std::to_string(options.helperUserId),
                 common::ErrorKind::invalid_data);
  return Connection(std::move(fd), options.callTimeout);
}

common::Status Connection::checkTypes(Operation operation, std::string_view request, std::string_view reply) {
  const OperationInfo& info = operationInfo(operation);
  // An operation without a request type compares as the empty string, so callers pass an empty
  // `request` for it.
  if (info.requestType.value_or("") != request || info.replyType != reply)
    return Error("operation " + std::string(info.selector) + " does not take " +
                     (request.empty() ? std::string("no request") : std::string(request)) + " and answer " +
                     std::string(reply),
                 common::ErrorKind::invalid_input);
  return {};
}

Outcome<std::string> Connection::call(Operation operation, std::string_view requestJson) {
  TRY(exchange(operation, requestJson));
  // Returns a copy, because the next exchange reuses reply_.
  return reply_;
}

Checked Connection::exchange(Operation operation, std::string_view requestJson) {
  const std::string what = "calling " + std::string(operationInfo(operation).selector);
  if (broken_) return Error(what + ": the connection failed in an earlier call", common::ErrorKind::io);
  // Refusals before the first byte leave the stream where it was.
  if (requestJson.size() > static_cast<size_t>(DovrinHelperConstants::maximumMessageBytes))
    return HelperProtocolError::messageTooLarge;
  if (!takesRequest(operation) && !requestJson.empty())
    return Error(what + ": the operation takes no request", common::ErrorKind::invalid_input);

  const Deadline deadline = Clock::now() + callTimeout_;
  // Set before the first byte and cleared only after a whole reply, so either early return below
  // leaves it set. After a timeout halfway through a reply, the remaining bytes would otherwise be
  // read as the answer to the next call.
  broken_ = true;
  TRY_CTX(channel_.writeRequest(operation, requestJson, deadline), what);
  TRY_CTX(channel_.readReply(deadline, reply_), what);
  broken_ = false;
  return {};
}

}  // namespace helper_protocol
