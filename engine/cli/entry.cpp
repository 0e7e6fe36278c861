/*
 * Turns one command line into one exit status. The arguments are parsed, converted to a typed
 * command, matched to an arm in the dispatch table and run, and each stage can end the run early
 * with its own message and status. Results go to standard output and errors to standard error,
 * both through the same write loop. run_engine wraps this so that exceptions and closed pipes also
 * end in a message and a status.
 */
#include "engine/cli/entry.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cli/convert.h"
#include "engine/cli/definitions.h"
#include "engine/cli/dispatch.h"
#include "engine/cli/parser.h"

namespace cli {

namespace {

// Status 1 means the arm itself returned an error, 2 that the command line was refused before an
// arm ran, and 101 that the engine or its output failed.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInternal = 101;

// Writes everything or reports the system error; a reader that went away gives EPIPE
// here, since SIGPIPE is ignored.
bool write_all(int fd, std::string_view text, int& err) {
  size_t done = 0;
  while (done < text.size()) {
    // A write may take only part of the text, so each pass resumes after the bytes already
    // accepted: if 4096 of 10000 bytes go out, the next call offers the remaining 5904.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      // A signal that interrupts the call before any byte is written is no failure, so the same
      // piece is tried again.
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void write_stderr(const std::string& text) {
  int err = 0;
  // The result is dropped because there is nowhere left to report a failure of standard error.
  write_all(STDERR_FILENO, text, err);
}

int print_failure(int err) {
  write_stderr("internal error: failed printing to stdout: " + common::os_error_text(err) + "\n");
  return kExitInternal;
}

int print_stdout(const std::string& text) {
  int err = 0;
  if (write_all(STDOUT_FILENO, text, err)) return 0;
  return print_failure(err);
}

[[noreturn]] void on_terminate() {
  write_stderr("internal error: the engine stopped on an unexpected failure\n");
  // _exit ends the process at once, without running exit handlers or static destructors, whose
  // state can't be relied on here.
  _exit(kExitInternal);
}

int run(int argc, char** argv) {
  ProgramDef def = build_definitions();
  std::string program = "dovrin";
  if (argc > 0 && argv[0]) {
    std::string path = argv[0];
    size_t slash = path.find_last_of('/');
    // Messages use the name the engine was started by, without its folder: "/opt/bin/tool" gives
    // "tool". The default stays only when argv[0] is absent.
    program = slash == std::string::npos ? path : path.substr(slash + 1);
  }
  std::vector<std::string> args;
  for (int k = 1; k < argc; ++k) args.emplace_back(argv[k]);

  ParseOutcome outcome = parse_command_line(def, program, args);
  if (auto* help = std::get_if<HelpRequest>(&outcome)) return print_stdout(help->text);
  if (auto* version = std::get_if<VersionRequest>(&outcome)) return print_stdout(version->text);
  if (auto* usage = std::get_if<UsageError>(&outcome)) {
    write_stderr(usage->text);
    return kExitUsage;
  }
  const ParsedArgs& parsed = std::get<ParsedArgs>(outcome);

  common::Result<Command> converted = convert_command(parsed);
  if (!converted) {
    // A definition that disagrees with its record is the engine's fault, not the user's.
    if (converted.error().kind != common::ErrorKind::invalid_input) {
      write_stderr("internal error: " + converted.error().text() + "\n");
      return kExitInternal;
    }
    // A value that parsed but did not convert is shown in the same form as a parser error, with
    // the same status 2.
    write_stderr(usage_error(converted.error().text(), parsed.subcommand, program).text);
    return kExitUsage;
  }
  const Command& command = *converted;
  const std::string name(subcommand_name(command.kind));

  const Arm* arm = nullptr;
  for (const auto& a : dispatch_table())
    if (a.name == name) arm = &a;
  if (!arm) {
    write_stderr("internal error: no arm for subcommand '" + name + "'\n");
    return kExitInternal;
  }
  std::string out;
  int print_errno = 0;
  // The lambda keeps the errno of a failed write as well as returning it, so the entry can tell a
  // broken output from an error of the arm's own work.
  const Printer print = [&](std::string_view piece) -> common::Status {
    int err = 0;
    if (write_all(STDOUT_FILENO, piece, err)) return common::ok();
    print_errno = err;
    return common::Error::from_errno(err, "failed printing to stdout");
  };
  common::Status status =
      arm->streaming ? arm->streaming(command, print)
      : arm->handler ? arm->handler(command, out)
                     : common::Status(common::Error("the subcommand '" + name + "' is not available in this build",
                                                    common::ErrorKind::unsupported));
  // Checked before the status, so a failed print gives 101 even if the arm returned success or
  // replaced the error with another.
  if (print_errno != 0) return print_failure(print_errno);
  if (!status) {
    out.clear();
    write_stderr("error: " + status.error().text() + "\n");
    return kExitFailure;
  }
  // A streaming arm leaves the string empty, so nothing is written here and the result is 0.
  return print_stdout(out);
}

}  // namespace

int run_engine(int argc, char** argv) {
  // A closed pipe must surface as a failed write (status 101), not end the process by a
  // signal. Children started later get the default disposition back at spawn.
  signal(SIGPIPE, SIG_IGN);
  // Covers failures the try block below cannot catch, such as an exception escaping a thread or a
  // noexcept function.
  std::set_terminate(on_terminate);
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    write_stderr(std::string("internal error: ") + e.what() + "\n");
  } catch (...) {
    write_stderr("internal error: unknown exception\n");
  }
  return kExitInternal;
}

}  // namespace cli
