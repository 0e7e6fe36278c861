// The application's part in the tests against the real helper: installed in a test bundle as
// Contents/MacOS/DovrinApp and run as an ordinary user, it calls the helper through
// PrivilegedHelperClient with its default options (the helper's socket, root as its user, this
// bundle's identity) and prints what each call gave, one line each:
//
//   pid<TAB>PROCESS-ID                                  first, always
//   OPERATION<TAB>ok<TAB>REPLY-JSON                     a list as [REPLY,...]
//   OPERATION<TAB>error<TAB>CASE<TAB>DESCRIPTION        CASE: the client's case, or "protocol"
//
//   helper_client_driver status | list_physical_scans | list_file_catalogs ...
//   helper_client_driver connections N
//       N clients, each handshaked and held open, printed as "connection K"; then the first is
//       dropped and a new client tries until it is admitted (at most five seconds): "reopened".
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/clients/helper/privileged_helper_client.h"
#include "helper-protocol/helper_json.h"

namespace {

using app::HelperClientFailure;
using app::HelperOutcome;
using app::PrivilegedHelperClient;
using app::PrivilegedHelperClientError;

const char* caseName(PrivilegedHelperClientError::Case kind) {
  using Case = PrivilegedHelperClientError::Case;
  switch (kind) {
    case Case::connectionFailed: return "connectionFailed";
    case Case::physicalScanRefused: return "physicalScanRefused";
    case Case::registrationDisabledForBuild: return "registrationDisabledForBuild";
    case Case::invalidRemoteObject: return "invalidRemoteObject";
    case Case::unsafeStatus: return "unsafeStatus";
    case Case::helperUpdateRequired: return "helperUpdateRequired";
    case Case::unsafeReadOnlyOpenResponse: return "unsafeReadOnlyOpenResponse";
    case Case::unsafePhysicalScanResponse: return "unsafePhysicalScanResponse";
    case Case::unsafePhysicalExtractionResponse: return "unsafePhysicalExtractionResponse";
  }
  return "?";
}

std::string failureLine(const HelperClientFailure& failure) {
  const std::string kind = failure.clientError() ? caseName(failure.clientError()->kind()) : "protocol";
  return "error\t" + kind + "\t" + failure.description().toStdString();
}

template <typename Reply>
std::string encoded(const Reply& reply) {
  auto text = helper_protocol::HelperJSON::encode(reply);
  return text.ok() ? text.value() : std::string("(not encodable)");
}

template <typename Reply>
std::string encoded(const std::vector<Reply>& replies) {
  std::string text = "[";
  for (const Reply& reply : replies) text += (text.size() > 1 ? "," : "") + encoded(reply);
  return text + "]";
}

template <typename T>
std::string line(const HelperOutcome<T>& outcome) {
  return outcome.ok() ? "ok\t" + encoded(outcome.value()) : failureLine(outcome.error());
}

void print(const std::string& label, const std::string& text) { std::printf("%s\t%s\n", label.c_str(), text.c_str()); }

int connections(int count) {
  std::vector<std::unique_ptr<PrivilegedHelperClient>> held;
  for (int k = 1; k <= count; ++k) {
    held.push_back(std::make_unique<PrivilegedHelperClient>());
    print("connection " + std::to_string(k), line(held.back()->status()));
  }
  // A place comes free when a connection closes, once the helper has seen it close.
  held.erase(held.begin());
  std::string reopened;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);;) {
    PrivilegedHelperClient client;
    auto status = client.status();
    reopened = line(status);
    if (status.ok() || std::chrono::steady_clock::now() > end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  print("reopened", reopened);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  print("pid", std::to_string(::getpid()));
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 2 && arguments[0] == "connections") return connections(std::stoi(arguments[1]));
  PrivilegedHelperClient client;
  for (const std::string& operation : arguments) {
    if (operation == "status")
      print(operation, line(client.status()));
    else if (operation == "list_physical_scans")
      print(operation, line(client.listPhysicalScans()));
    else if (operation == "list_file_catalogs")
      print(operation, line(client.listFileCatalogs()));
    else
      return 2;
  }
  std::fflush(stdout);
  return 0;
}
