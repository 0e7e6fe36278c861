// helper_probe: a client of the helper for tests and benchmarks. It opens one connection and
// sends the given requests in order, printing each reply on a line of its own (an empty line
// for the empty reply).
//
//   helper_probe [--socket PATH] [--helper-uid N] [--hold] OPERATION [REQUEST_JSON] ...
//
// OPERATION is an operation's name ("status") or number; a JSON argument follows only the
// operations that take a request. --hold keeps the connection open after the replies until
// standard input ends.
#include <unistd.h>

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
