// The privileged helper's registration with systemd: its socket and service units, its tmpfiles
// rule and its device rule, copied from the bundle into the system's folders and switched on.
//
// Three pieces. `HelperRegistrar` does the privileged work (the registration program runs it as
// root): it refuses a bundle that anyone but root could have put or changed, since systemd and
// udev run what the files name as root. `readHelperRegistration` reads the state without
// privileges. `HelperRegistration` is what the application holds: the Linux form reads through
// systemctl and changes through pkexec and the registration program; the recorded form answers
// from tables for tests.
#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace platform {

enum class HelperRegistrationState { notRegistered, enabled, requiresApproval, notFound };

// The system's folders registration writes into; a test gives a scratch root's.
struct RegistrationFolders {
  std::filesystem::path systemdUnits = "/etc/systemd/system";
  std::filesystem::path tmpfiles = "/etc/tmpfiles.d";
  std::filesystem::path udevRules = "/etc/udev/rules.d";
};

// The four files, by name, as the bundle holds them in Contents/Library/LaunchDaemons.
std::string_view helperServiceFileName();
std::string_view helperSocketFileName();
std::string_view helperTmpfilesFileName();
std::string_view helperUdevRuleFileName();

// The bundle's parts registration trusts, below its Contents folder.
struct HelperBundleParts {
  std::filesystem::path contents;
  std::filesystem::path daemons() const { return contents / "Library/LaunchDaemons"; }
  std::filesystem::path services() const { return contents / "Library/LaunchServices"; }
  std::filesystem::path helper() const { return services() / "DovrinPrivilegedHelper"; }
  std::filesystem::path protectDevice() const { return services() / "dovrin-protect-device"; }
  std::filesystem::path registrationProgram() const { return services() / "dovrin-helper-registration"; }
};

// Whether the bundle may be registered: the helper, dovrin-protect-device and the four files,
// with every folder up to "/", pass checkProtectedChain, and the service's ExecStart, the
// socket's ListenStream and the rule's RUN name this bundle's programs and the helper's socket.
// Reads the files (each at most 64 KiB).
common::Status checkRegistrableBundle(const HelperBundleParts& bundle);

// A tool run by the registrar: the program's absolute path and its arguments (argv[0] not
// included). Its failure fails the step.
using RegistrationTool = std::function<common::Status(const std::filesystem::path& program,
                                                       const std::vector<std::string>& arguments)>;

// Runs a tool through the child-process layer: standard input from /dev/null, output captured
// up to 64 KiB and kept for the error, stopped after `timeout`. Fails unless it exits with 0.
common::Status runSystemTool(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(60));

// runSystemTool with its default time.
RegistrationTool runEachTool();

// Where the tools are; the defaults are Debian's.
struct RegistrationTools {
  std::filesystem::path systemctl = "/usr/bin/systemctl";
  std::filesystem::path systemdTmpfiles = "/usr/bin/systemd-tmpfiles";
  std::filesystem::path udevadm = "/usr/bin/udevadm";
};

class HelperRegistrar {
 public:
  HelperRegistrar(HelperBundleParts bundle, RegistrationFolders folders, RegistrationTools tools = {},
                  RegistrationTool run = runEachTool())
      : bundle_(std::move(bundle)), folders_(std::move(folders)), tools_(std::move(tools)), run_(std::move(run)) {}

  // Checks the bundle (nothing written when it fails), writes each file under a temporary name
  // (0644, owned by root) renamed into place, creates the tmpfiles rule's folders, reloads udev's
  // rules and systemd, and enables and starts the socket. Running it again renews the files.
  common::Status install() const;
  // Disables and stops the socket, stops the service, removes the four files (those missing
  // are no fault) and reloads udev's rules and systemd.
  common::Status remove() const;

 private:
  common::Status writeInPlace(const std::filesystem::path& from, const std::filesystem::path& to) const;
  HelperBundleParts bundle_;
  RegistrationFolders folders_;
  RegistrationTools tools_;
  RegistrationTool run_;
};

// What `systemctl show --property=LoadState,UnitFileState,ActiveState,FragmentPath` says.
struct UnitProperties {
  std::string loadState;
  std::string unitFileState;
  std::string activeState;
  std::string fragmentPath;
};

// Parses that output: KEY=VALUE lines; fails when one of the four is missing or a line is cut
// short (no "="). At most 64 KiB is accepted.
common::Result<UnitProperties> parseUnitProperties(std::string_view text);

// The state from the socket's properties: not loaded, or the units in `folders` not byte-equal
// to the bundle's → notRegistered; enabled and active → enabled; else requiresApproval.
// Units missing from the bundle → notFound.
HelperRegistrationState classifyRegistration(const UnitProperties& socket, const HelperBundleParts& bundle,
                                             const RegistrationFolders& folders);

// `word` as one word of a POSIX shell's command line: unchanged when it holds only letters,
// digits and "/._+-:@%,=" (and is not empty), else in single quotes, a quote inside as '\''.
std::string shellWord(std::string_view word);

// The application's view of the registration. Every call may block on a child or the disk: call
// them off the GUI thread.
class HelperRegistration {
 public:
  virtual ~HelperRegistration() = default;
  virtual HelperRegistrationState status() = 0;
  // Asks an administrator (through polkit) and runs the registration program's "register".
  virtual common::Status registerHelper() = 0;
  virtual common::Status unregisterHelper() = 0;
  // Whether an administrator's password can be asked for here at all (pkexec is installed).
  // Without it an administrator registers by hand, with registrationCommand().
  virtual bool administratorPromptAvailable() = 0;
  // The one command line an administrator runs as root, in a terminal, to register the helper
  // of this bundle: its registration program with "register". Computed, nothing is read.
  virtual std::string registrationCommand() const = 0;
};

struct LinuxHelperRegistrationSetup {
  HelperBundleParts bundle;
  RegistrationFolders folders;
  std::filesystem::path systemctl = "/usr/bin/systemctl";
  std::filesystem::path pkexec = "/usr/bin/pkexec";
  std::chrono::milliseconds statusTimeout = std::chrono::seconds(5);
  std::chrono::milliseconds changeTimeout = std::chrono::seconds(300);
};

class LinuxHelperRegistration final : public HelperRegistration {
 public:
  explicit LinuxHelperRegistration(LinuxHelperRegistrationSetup setup) : setup_(std::move(setup)) {}
  // No systemctl, a systemctl that fails, runs over 5 s or prints what cannot be read: notFound.
  HelperRegistrationState status() override;
  // The bundle's chain is checked first (the program checks it again as root).
  common::Status registerHelper() override;
  common::Status unregisterHelper() override;
  // pkexec is there and may be run by this process.
  bool administratorPromptAvailable() override;
  std::string registrationCommand() const override;

 private:
  common::Status change(const char* verb);
  LinuxHelperRegistrationSetup setup_;
};

// Answers given in advance: each status() takes the next of `statuses` (the last one stays),
// each change the next of `results` (success once they run out); the administrator's road is
// the password prompt and "dovrin-helper-registration register" unless a test sets another.
// Records the calls ("status", "register", "unregister"); safe from any thread.
class RecordedHelperRegistration final : public HelperRegistration {
 public:
  RecordedHelperRegistration(std::deque<HelperRegistrationState> statuses, std::deque<common::Status> results = {})
      : statuses_(std::move(statuses)), results_(std::move(results)) {}
  HelperRegistrationState status() override;
  common::Status registerHelper() override;
  common::Status unregisterHelper() override;
  bool administratorPromptAvailable() override;
  std::string registrationCommand() const override;
  void setAdministratorRoute(bool promptAvailable, std::string command);
  std::vector<std::string> calls() const;

 private:
  common::Status next(const char* call);
  mutable std::mutex mutex_;
  bool promptAvailable_ = true;
  std::string command_ = "dovrin-helper-registration register";
  std::deque<HelperRegistrationState> statuses_;
  std::deque<common::Status> results_;
  std::vector<std::string> calls_;
};

}  // namespace platform
