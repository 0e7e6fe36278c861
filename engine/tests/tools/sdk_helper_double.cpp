// A stand-in for the SDK frame validator in the engine's tests: it takes the validator's
// command line and follows a scenario file that the test writes beside the clip
// ("<clip>.scenario"), one command a line, in order; a line "@N command" applies only to frame N.
//   print FILE          the file to standard output, "{clip}", "{frame}" and "{ppm}" replaced
//   copy FILE           the file to the "--output-ppm" path (picture mode)
//   mkdir-ppm           a folder at the "--output-ppm" path
//   stdout-bytes N      N spaces to standard output      stderr-bytes N   N bytes to standard error
//   slow-stdout N       N spaces in 4 KiB pieces, 2 ms apart
//   endless-stdout      spaces without end
//   sleep MS            append FILE (one byte to FILE)   poke FILE (its first byte changed)
//   kill (SIGKILL to itself)
//   exit N              exec PROGRAM<tab>ARG...  (PROGRAM with this command line and the ARGs
//                       added; tab-separated)
// Without an exit the program ends with status 0.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

void write_all(int fd, const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n <= 0) _exit(3);
    at += static_cast<size_t>(n);
  }
}

std::string replaced(std::string text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string clip, frame, ppm;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--clip") clip = argv[i + 1];
    if (a == "--reference-frame") frame = argv[i + 1];
    if (a == "--output-ppm") ppm = argv[i + 1];
  }
  std::ifstream scenario(clip + ".scenario");
  if (!scenario) {
    std::fprintf(stderr, "no scenario beside %s\n", clip.c_str());
    return 2;
  }
  std::string line;
  while (std::getline(scenario, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (!command.empty() && command[0] == '@') {
      if (command.substr(1) != frame) continue;
      words >> command;
    }
    if (command == "print") {
      std::string file;
      words >> file;
      std::ifstream in(file, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      write_all(1, replaced(replaced(replaced(text.str(), "{clip}", clip), "{frame}", frame), "{ppm}", ppm));
    } else if (command == "copy") {
      std::string file;
      words >> file;
      std::ifstream in(file, std::ios::binary);
      std::ofstream(ppm, std::ios::binary) << in.rdbuf();
    } else if (command == "mkdir-ppm") {
      ::mkdir(ppm.c_str(), 0755);
    } else if (command == "stdout-bytes" || command == "stderr-bytes") {
      size_t n = 0;
      words >> n;
      write_all(command == "stdout-bytes" ? 1 : 2, std::string(n, ' '));
    } else if (command == "slow-stdout") {
      size_t n = 0;
      words >> n;
      for (size_t done = 0; done < n; done += 4096) {
        write_all(1, std::string(std::min<size_t>(4096, n - done), ' '));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    } else if (command == "endless-stdout") {
      const std::string block(65536, ' ');
      for (;;) write_all(1, block);
    } else if (command == "sleep") {
      long ms = 0;
      words >> ms;
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    } else if (command == "append") {
      std::string file;
      words >> file;
      std::ofstream(file, std::ios::binary | std::ios::app) << 'x';
    } else if (command == "poke") {
      std::string file;
      words >> file;
      std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
      const char first = static_cast<char>(f.get());
      f.seekp(0);
      f.put(first == 'X' ? 'Y' : 'X');
    } else if (command == "kill") {
      ::raise(SIGKILL);
    } else if (command == "exit") {
      int status = 0;
      words >> status;
      return status;
    } else if (command == "exec") {
      // Tab-separated, since library folders hold blanks.
      std::string rest;
      std::getline(words, rest);
      std::vector<std::string> extra;
      for (size_t at = rest.find_first_not_of(" \t"); at != std::string::npos && at < rest.size();) {
        const size_t end = std::min(rest.find('\t', at), rest.size());
        extra.push_back(rest.substr(at, end - at));
        at = end + 1;
      }
      if (extra.empty()) return 4;
      std::vector<std::string> args(argv, argv + argc);
      args[0] = extra[0];
      args.insert(args.end(), extra.begin() + 1, extra.end());
      const std::string program = extra[0];
      std::vector<char*> raw;
      for (std::string& a : args) raw.push_back(a.data());
      raw.push_back(nullptr);
      ::execv(program.c_str(), raw.data());
      return 4;
    }
  }
  return 0;
}
