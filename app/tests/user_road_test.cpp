// The roads a user walks, on the application as it ships: the installed bundle's DovrinApp run as
// an ordinary user in a fresh home on a desktop of its own, driven only through its accessibility
// tree (support/user_road.h), with the real helper registered the way an administrator does it,
// the real engine, and the stand-in SDK installed where the validators look.
//
//   FirstStart  without a helper the first-run box shows what an administrator runs on Linux; run
//               as root, it registers the helper, and after "Controleer opnieuw" the box is gone.
//
// Every page a road reaches is kept as a screenshot (<build>/app/tests/screenshots/user_road). A
// road fails where the application stops it, naming the widget or state it did not find, and on
// any pressable control it met without an accessible name.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/camera_card.h"
#include "support/coded_recording.h"
#include "support/external_tool.h"
#include "support/extraction_road.h"
#include "support/guided_road.h"
#include "support/installed_sdk.h"
#include "support/loop_device.h"
#include "support/movie_builder.h"
#include "support/partitioned_loop.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"
#include "support/usb_disk.h"
#include "support/user_road.h"

namespace app_test {
namespace {
namespace user_road_cases {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kInstallHeading = "Eerst: de systeemhelper installeren";

// Every name and text the application shows, one a line, for messages and for reading a page.
std::string shownTexts(const std::vector<AccessibleNode>& nodes) {
  std::string out;
  for (const AccessibleNode& node : nodes) {
    if (!node.name.empty()) out += node.role + ": " + node.name + "\n";
    if (!node.text.empty()) out += node.role + " (text): " + node.text + "\n";
  }
  return out;
}

// The words of `text` split at blanks.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// What every road checks when it ends: no pressable control went without a name, and the
// application neither ended nor reported a fault of memory or undefined behaviour.
void expectSoundApplication(UserRoad& road) {
  const std::vector<std::string> unnamed = road.unnamed();
  std::string list;
  for (const std::string& control : unnamed) list += "  " + control + "\n";
  EXPECT_TRUE(unnamed.empty()) << "pressable controls without an accessible name:\n" << list;
  EXPECT_EQ(road.applicationEnded(), std::nullopt)
      << "the application ended (139: a segmentation fault; its crash record is kept beside the screenshots as "
         "<road>-DovrinApp-*.ips): "
      << road.applicationLog();
  const std::string log = road.applicationLog();
  EXPECT_EQ(log.find("ERROR: AddressSanitizer"), std::string::npos) << log;
  EXPECT_EQ(log.find("runtime error:"), std::string::npos) << log;
}

// Said when a road ends, however far it got: the pages it reached and its time, and the checks
// every road makes of the application (expectSoundApplication).
class RoadEnd {
 public:
  RoadEnd(UserRoad& road, std::string name) : road_(road), name_(std::move(name)), started_(Clock::now()) {}
  ~RoadEnd() {
    expectSoundApplication(road_);
    std::cout << name_ << " road: " << std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started_).count()
              << " s, pages:";
    for (const std::string& page : road_.pages()) std::cout << " " << page;
    std::cout << "\n";
  }
  RoadEnd(const RoadEnd&) = delete;
  RoadEnd& operator=(const RoadEnd&) = delete;

 private:
  UserRoad& road_;
  std::string name_;
  Clock::time_point started_;
};

// The registration program as the box tells an administrator to run it: the words of the box's
// text from the program's path on, up to "register".
std::vector<std::string> commandShownIn(const std::vector<AccessibleNode>& nodes) {
  for (const AccessibleNode& node : nodes)
    for (const std::string* text : {&node.name, &node.text}) {
      std::vector<std::string> said = words(*text);
      for (size_t at = 0; at < said.size(); ++at) {
        std::string word = said[at];
        // A path may stand in quotes or brackets of the sentence around it.
        while (!word.empty() && std::string("\"'`‘(").find(word.front()) != std::string::npos) word.erase(0, 1);
        if (word.find("dovrin-helper-registration") == std::string::npos) continue;
        std::vector<std::string> command;
        if (at > 0 && (said[at - 1] == "sudo" || said[at - 1] == "pkexec")) command.push_back(said[at - 1]);
        command.push_back(word);
        if (at + 1 < said.size()) {
          std::string verb = said[at + 1];
          while (!verb.empty() && std::string("\"'`’).,;").find(verb.back()) != std::string::npos) verb.pop_back();
          command.push_back(verb);
        }
        return command;
      }
    }
  return {};
}

void walkFirstStart() {
  test_support::ScratchDir scratch;
  UserRoad road(scratch.path().string(), "first-start");
  ASSERT_EQ(road.failure, "");
  ASSERT_TRUE(road.startDesktop()) << road.failure;
  const RoadEnd end(road, "first start");

  // The first window, with the helper not registered: the install box.
  const DriverReply box = road.wait("*", kInstallHeading, 60s);
  road.screenshot("helper-box");
  ASSERT_TRUE(box.ok()) << "the first-run box \"" << kInstallHeading << "\" did not show: " << box.text;
  const std::vector<AccessibleNode> page = road.dump();
  const std::string texts = shownTexts(page);
  std::cout << "first-run box:\n" << texts;
  // It speaks of Linux, never of the tools of another system.
  for (const char* foreign : {"macOS", "Mac ", "Mac.", "Developer ID", "notari", "Systeeminstellingen"})
    EXPECT_EQ(texts.find(foreign), std::string::npos) << "the box speaks of \"" << foreign << "\":\n" << texts;

  // This machine has no pkexec: the box shows the one command an administrator runs.
  std::vector<std::string> command = commandShownIn(page);
  EXPECT_FALSE(command.empty()) << "the box shows no command with dovrin-helper-registration for an administrator:\n"
                                << texts;
  // Without one the administrator follows the README, so that the rest of the road still shows
  // what it would.
  if (command.empty()) command = {road.registrationProgram(), "register"};
  std::vector<std::string> run = command;
  if (run.front() == "sudo" || run.front() == "pkexec") run.erase(run.begin());
  ASSERT_EQ(run.size(), 2u) << testing::PrintToString(command);
  EXPECT_EQ(run[0], road.registrationProgram());
  EXPECT_EQ(run[1], "register");
  const UserRoad::Run registered = road.asAdministrator(run);
  ASSERT_EQ(registered.status, 0) << registered.output;

  // Checked again, the box goes away.
  const DriverReply again = road.press("push button", "Controleer opnieuw");
  ASSERT_TRUE(again.ok()) << "the box offers no \"Controleer opnieuw\" after a registration made outside the "
                             "application: "
                          << again.text;
  const DriverReply away = road.gone("*", kInstallHeading, 60s);
  road.screenshot("helper-registered");
  EXPECT_TRUE(away.ok()) << away.text;
}

TEST(UserRoad, FirstStart) {
  if (const auto lacks = userRoadMachineLacks()) GTEST_SKIP() << *lacks;
  if (const auto skipped = withInstalledStandInSdk(walkFirstStart)) GTEST_SKIP() << *skipped;
}

}  // namespace user_road_cases
}  // namespace
}  // namespace app_test
