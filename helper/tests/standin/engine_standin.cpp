// A stand-in for the engine in test bundles, installed as Contents/Resources/dovrin. It plays the
// scenario in the file "dovrin-scenario" beside it for the subcommands the scenario names, and
// runs the real engine installed beside it as "dovrin-real" for every other one.
//
// Scenario: one step per line, fields separated by tabs; the first field is the subcommand the
// step belongs to ("*" for any). Steps, in file order:
//   print-out TEXT | print-err TEXT       write TEXT (\n, \t and \\ understood) to stdout/stderr
//   write OPTION TEXT                     write TEXT to the path given after OPTION in argv
//   args PATH                             write argv, one argument a line, to PATH
//   flood BYTES | flood-err BYTES         write BYTES bytes of "x" to stdout/stderr
//   ignore-term                           ignore SIGTERM from here on
//   grandchild MILLISECONDS               fork a child that keeps stdout/stderr open this long
//   sleep MILLISECONDS
//   signal NUMBER                         end by that signal
//   exit STATUS                           end with that status (0 when the steps run out)
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

void writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

}  // namespace

int main(int argc, char** argv) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 120;
  self[n] = '\0';
  std::string folder(self);
  folder = folder.substr(0, folder.rfind('/'));
  const std::string subcommand = argc > 1 ? argv[1] : "";

  std::vector<std::vector<std::string>> steps;
  {
    // Closed before the steps run: tests look at the descriptors of a running stand-in.
    std::ifstream scenario(folder + "/dovrin-scenario");
    for (std::string line; std::getline(scenario, line);) {
      auto fields = split(line);
      if (fields.size() >= 2 && (fields[0] == "*" || fields[0] == subcommand)) steps.push_back(fields);
    }
  }
  if (steps.empty()) {
    const std::string real = folder + "/dovrin-real";
    argv[0] = const_cast<char*>(real.c_str());
    ::execv(real.c_str(), argv);
    std::fprintf(stderr, "engine stand-in: cannot run %s: %s\n", real.c_str(), std::strerror(errno));
    return 121;
  }
  for (const auto& step : steps) {
    const std::string& action = step[1];
    const std::string arg = step.size() > 2 ? step[2] : "";
    if (action == "print-out") {
      writeAll(1, unescape(arg));
    } else if (action == "print-err") {
      writeAll(2, unescape(arg));
    } else if (action == "write" && step.size() > 3) {
      for (int i = 1; i + 1 < argc; ++i)
        if (arg == argv[i]) std::ofstream(argv[i + 1], std::ios::binary) << unescape(step[3]);
    } else if (action == "args") {
      std::ofstream out(arg);
      for (int i = 0; i < argc; ++i) out << argv[i] << '\n';
    } else if (action == "flood" || action == "flood-err") {
      const std::string block(1 << 16, 'x');
      for (unsigned long long left = std::strtoull(arg.c_str(), nullptr, 10); left > 0;) {
        const size_t part = left < block.size() ? static_cast<size_t>(left) : block.size();
        writeAll(action == "flood" ? 1 : 2, block.substr(0, part));
        left -= part;
      }
    } else if (action == "ignore-term") {
      ::signal(SIGTERM, SIG_IGN);
    } else if (action == "grandchild") {
      if (::fork() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(arg.c_str())));
        ::_exit(0);
      }
    } else if (action == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(arg.c_str())));
    } else if (action == "signal") {
      ::signal(std::atoi(arg.c_str()), SIG_DFL);
      ::raise(std::atoi(arg.c_str()));
    } else if (action == "exit") {
      return std::atoi(arg.c_str());
    }
  }
  return 0;
}
