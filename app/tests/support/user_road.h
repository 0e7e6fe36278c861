// The application as a user meets it: the bundle as `cmake --install` lays it, its DovrinApp run
// as an ordinary user (nobody) with a fresh home in a desktop session of its own (Xvfb, a D-Bus
// session bus and the accessibility bus it starts), and driven only through its accessibility
// tree by app_accessibility_driver, run as the same user. Nothing of the application's model or
// files is touched behind its interface.
//
// Only inside a mount namespace of the test's own (withInstalledStandInSdk's inner run, whose /opt
// holds the stand-in SDK), as root: the walk mounts its own /run, /var/tmp, /var/lib, /var/log and
// the system's unit, tmpfiles and udev rule folders, and binds the unit manager stand-in over
// systemctl, systemd-tmpfiles and udevadm, so that the administrator's step (the real registration
// program as root) registers the helper as systemd would run it: listening on its socket and
// starting it from the unit's ExecStart on the first connection.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app_test {

// What the machine lacks for a walk (a reason to skip), or nothing.
std::optional<std::string> userRoadMachineLacks();

// One showing node of the application's accessibility tree, as the driver dumps it.
struct AccessibleNode {
  int depth = 0;
  std::string role;
  std::string name;
  std::string states;
  std::string text;  // its text contents where they differ from its name
};

// The driver's answer: its status ("ok", "missing", "failed") and what it said.
struct DriverReply {
  std::string status;
  std::string text;
  bool ok() const { return status == "ok"; }
};

class UserRoad {
 public:
  // Mounts the walk's folders and installs the bundle under /run/user-road; `failure` says what
  // could not be done. `road` names the screenshots ("<road>-NN-<page>.png").
  UserRoad(std::string scratch, std::string road);
  ~UserRoad();
  UserRoad(const UserRoad&) = delete;
  UserRoad& operator=(const UserRoad&) = delete;

  std::string failure;
  // The installed bundle's Contents.
  std::string contents() const;
  std::string registrationProgram() const;
  std::string engine() const;

  // Runs `argv` as root, as an administrator at a terminal would: its status, and what it printed.
  struct Run {
    int status = -1;
    std::string output;
  };
  Run asAdministrator(const std::vector<std::string>& argv);

  // The desktop session and the application in it; false with `failure` set when one did not
  // start. The application's own output goes to <scratch>/application.log.
  bool startDesktop();
  // The application ended on its own (crashed), with its status; nothing while it runs.
  std::optional<int> applicationEnded();
  // What the application wrote on standard error (sanitizer reports included).
  std::string applicationLog() const;

  // One command to the driver (fields joined by tabs).
  DriverReply ask(const std::vector<std::string>& fields);
  DriverReply wait(const std::string& role, const std::string& name, std::chrono::seconds limit = std::chrono::seconds(30));
  DriverReply gone(const std::string& role, const std::string& name, std::chrono::seconds limit = std::chrono::seconds(30));
  DriverReply press(const std::string& role, const std::string& name, std::chrono::seconds limit = std::chrono::seconds(30));
  DriverReply click(const std::string& role, const std::string& name, std::chrono::seconds limit = std::chrono::seconds(30));
  DriverReply type(const std::string& role, const std::string& name, const std::string& text,
                   std::chrono::seconds limit = std::chrono::seconds(30));
  DriverReply key(const std::string& name);
  std::vector<AccessibleNode> dump();
  // Every pressable control seen without an accessible name so far, with where it stood.
  std::vector<std::string> unnamed();

  // A picture of the whole screen as <screenshots>/user_road/<road>-NN-<page>.png; its path, or
  // empty when it could not be taken.
  std::filesystem::path screenshot(const std::string& page);
  // The pages pictured so far, in order.
  const std::vector<std::string>& pages() const { return pages_; }

  // Unmounted when the walk ends, before the cards' loop devices go (a FUSE mount of the second
  // card, say).
  void unmountAtEnd(std::string path) { unmounts_.push_back(std::move(path)); }
  // Waited for when the walk ends, until no process holds it (a helper's engine still reading the
  // card, a FUSE daemon writing its last state): a loop device held then is not detached.
  void releaseAtEnd(std::string device) { devices_.push_back(std::move(device)); }

  // The folder the walk's files live in, and the user's home.
  const std::string& scratch() const { return scratch_; }
  const std::string& home() const { return home_; }
  // Another home for the user, made here (before startDesktop): the application keeps its work
  // in the home's data folder, which the storage checks accept only on a disk the walk's
  // namespace shows (a card of the walk, once the cards are presented).
  bool useHome(const std::string& path);

 private:
  void stopDesktop();
  std::string scratch_;
  std::string road_;
  std::string home_;
  int shots_ = 0;
  std::vector<std::string> pages_;
  int display_ = -1;
  std::string bus_;
  pid_t xvfb_ = -1;
  pid_t dbus_ = -1;
  pid_t application_ = -1;
  pid_t driver_ = -1;
  int toDriver_ = -1;
  FILE* fromDriver_ = nullptr;
  std::optional<int> applicationStatus_;
  bool mounted_ = false;
  std::vector<std::string> unmounts_;
  std::vector<std::string> devices_;
};

}  // namespace app_test
