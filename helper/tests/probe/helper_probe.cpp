// helper_probe: a client of the helper for tests and benchmarks. It opens one connection and
// sends the given requests in order, printing each reply on a line of its own (an empty line
// for the empty reply).
//
//   helper_probe [--socket PATH] [--helper-uid N] [--hold] OPERATION [REQUEST_JSON] ...
//   helper_probe --exec-after PROGRAM OPERATION [REQUEST_JSON] ... -- [ARGUMENT ...]
//   helper_probe --fd N OPERATION [REQUEST_JSON] ...
//
// OPERATION is an operation's name ("status") or number; a JSON argument follows only the
// operations that take a request. --hold keeps the connection open after the replies until
// standard input ends. --exec-after plays a process that, once admitted, replaces itself with
// another program: after its replies it execs PROGRAM as "PROGRAM --fd N ARGUMENT ...", handing
// it the open connection as descriptor N on the same process id; --fd sends the requests over
// such an inherited connection.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "helper-protocol/connection.h"

namespace {

using helper_protocol::Operation;

std::optional<Operation> operationOf(const std::string& text) {
  for (const auto& info : helper_protocol::operations) {
    if (info.name && *info.name == text) return info.number;
    if (std::to_string(static_cast<uint32_t>(info.number)) == text) return info.number;
  }
  if (text == "remove_stored_data") return Operation::removeStoredData;
  return std::nullopt;
}

// The requests from `at` to `end` over a raw descriptor, each reply on a line; 1 at the first
// failure (a closed connection included).
int exchangeOver(int fd, char** argv, int at, int end) {
  helper_protocol::FrameChannel channel(fd);
  while (at < end) {
    const auto operation = operationOf(argv[at++]);
    if (!operation) return 2;
    std::string request;
    if (helper_protocol::takesRequest(*operation)) {
      if (at >= end) return 2;
      request = argv[at++];
    }
    const auto deadline = helper_protocol::Clock::now() + std::chrono::seconds(30);
    std::string reply;
    if (!channel.writeRequest(*operation, request, deadline).ok() || !channel.readReply(deadline, reply).ok()) {
      std::cerr << "error: the exchange failed\n";
      return 1;
    }
    std::cout << reply << "\n" << std::flush;
  }
  return 0;
}

int connectTo(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return -1;
  return fd;
}

int usage() {
  std::cerr << "usage: helper_probe [--socket PATH] [--helper-uid N] [--hold] OPERATION [REQUEST_JSON] ...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  helper_protocol::Connection::Options options;
  bool hold = false;
  int at = 1;
  for (; at < argc; ++at) {
    const std::string arg = argv[at];
    if (arg == "--socket" && at + 1 < argc) {
      options.socketPath = argv[++at];
    } else if (arg == "--helper-uid" && at + 1 < argc) {
      options.helperUserId = static_cast<uint32_t>(std::stoul(argv[++at]));
    } else if (arg == "--hold") {
      hold = true;
    } else if (arg == "--fd" && at + 1 < argc) {
      return exchangeOver(std::stoi(argv[at + 1]), argv, at + 2, argc);
    } else if (arg == "--exec-after" && at + 1 < argc) {
      const std::string program = argv[at + 1];
      int end = at + 2;
      while (end < argc && std::string(argv[end]) != "--") ++end;
      const int fd = connectTo(options.socketPath);
      if (fd < 0) {
        std::cerr << "error: cannot connect\n";
        return 1;
      }
      if (const int code = exchangeOver(fd, argv, at + 2, end); code != 0) return code;
      std::vector<std::string> next = {program, "--fd", std::to_string(fd)};
      for (int k = end + 1; k < argc; ++k) next.emplace_back(argv[k]);
      std::vector<char*> pointers;
      for (auto& text : next) pointers.push_back(text.data());
      pointers.push_back(nullptr);
      ::execv(program.c_str(), pointers.data());
      std::cerr << "error: exec of " << program << " failed\n";
      return 1;
    } else {
      break;
    }
  }
  if (at >= argc) return usage();
  auto connection = helper_protocol::Connection::open(options);
  if (!connection.ok()) {
    std::cerr << "error: " << connection.error().text() << "\n";
    return 1;
  }
  while (at < argc) {
    const auto operation = operationOf(argv[at++]);
    if (!operation) return usage();
    std::string request;
    if (helper_protocol::takesRequest(*operation)) {
      if (at >= argc) return usage();
      request = argv[at++];
    }
    auto reply = connection.value().call(*operation, request);
    if (!reply.ok()) {
      std::cerr << "error: " << reply.error().text() << "\n";
      return 1;
    }
    std::cout << reply.value() << "\n" << std::flush;
  }
  if (hold) {
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
  }
  return 0;
}
