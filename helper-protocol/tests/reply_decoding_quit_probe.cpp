// Started by the coding tests: a detached thread decodes a helper reply over and over, as the
// application's worker does with the reply to a call still under way when the user quits, while
// main returns and the process runs its exit. The test expects a prompt, clean exit (under the
// sanitizers free of any use of what the exit destroyed).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/status.h"

int main() {
  namespace hp = helper_protocol;
  hp::HelperStatusResponse reply;
  reply.helperVersion = "1.0";
  const std::string text = hp::HelperJSON::encodeReply(reply);
  static std::atomic<bool> decoded{false};
  std::thread([text] {
    for (;;) {
      if (hp::HelperJSON::decode<hp::HelperStatusResponse>(text).ok()) decoded = true;
    }
  }).detach();
  while (!decoded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::printf("decoding\n");
  std::fflush(stdout);
  return 0;
}
