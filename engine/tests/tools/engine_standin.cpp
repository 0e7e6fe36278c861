// A stand-in for the engine and for the outside tools the tests' programs run (systemctl,
// pkexec, udisksctl ...): one compiled program, since a program started from a held descriptor
// cannot be a script. Tests copy (or hard-link) it under the name of what it stands in for:
// installed in a test bundle as Contents/Resources/dovrin it is the engine, copied as
// "systemctl" it is systemctl. Never link it symbolically: it finds its name and its folder
// through /proc/self/exe.
//
// NAME is the base name of the file it runs from. It plays the scenario in the file
// "NAME-scenario" beside it ("dovrin-scenario" for the engine) for the verbs the scenario names,
// and runs the real program installed beside it as "NAME-real" for every other run (the
// engine's test bundles link the real engine there); without one it ends with status 121.
//
// The verb of a run is its first argument that does not begin with "-": the engine's
// subcommand, systemctl's "restart" in "systemctl --no-block restart x.service", udisksctl's
// "power-off", the program pkexec is asked to run.
//
// Scenario: one step per line, fields separated by tabs; the first field is the verb the step
// belongs to ("*" for any). Steps, in file order:
//   print-out TEXT | print-err TEXT       write TEXT (\n, \t and \\ understood) to stdout/stderr
//   write OPTION TEXT                     write TEXT to the path given after OPTION in argv;
//                                         "{--name}" in TEXT stands for the value after --name
//   stream OPTION HEAD ITEM COUNT TAIL     write HEAD, COUNT copies of ITEM joined by ",", then
//                                         TAIL to the path after OPTION, as it goes (a document
//                                         of any size in little memory)
//   stream-out HEAD ITEM COUNT TAIL       the same to standard output
//   link OPTION TARGET                    make the path after OPTION a symbolic link to TARGET
//   copy OPTION FILE                      write the bytes of FILE to the path after OPTION
//   put OPTION KIND RELATIVE [ARG]        below the folder after OPTION, with the folders on the
//                                         way made: KIND "file" writes ARG at RELATIVE, "files"
//                                         makes ARG files "file-N.bin" in the folder RELATIVE
//                                         (each holding its name), "fifo" a FIFO at RELATIVE,
//                                         "link" a symbolic link to ARG at RELATIVE
//   wait-for PATH                         wait until PATH exists (at most 30 s)
//   print-inside NAME                     write the bytes of the file NAME inside the folder
//                                         given as the argument after the verb to stdout; end
//                                         with status 1 when there is none (one stand-in then
//                                         answers differently for each job folder)
//   args PATH                             write argv, one argument a line, to PATH
//   args-append PATH                      append the arguments after argv[0] to PATH as one
//                                         line, separated by blanks (one line a run)
//   flood BYTES | flood-err BYTES         write BYTES bytes of "x" to stdout/stderr
//   ignore-term                           ignore SIGTERM from here on
//   grandchild MILLISECONDS               fork a child that keeps stdout/stderr open this long
//   sleep MILLISECONDS
//   signal NUMBER                         end by that signal
//   exit STATUS                           end with that status (0 when the steps run out)
//   preflight-of DISK [VOLUME_ID]         print a preflight report of the whole disk DISK for the
//                                         identity in argv[2]: its size and sector size from
//                                         /sys, its partitions as volumes, mounted as the mount
//                                         table says (a loop device is never reported by the
//                                         real engine, which leaves virtual disks out); with
//                                         VOLUME_ID every volume carries it as its identity, and
//                                         a disk without partitions is its own one volume (CI
//                                         runs no udev to name a file system)
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <dirent.h>
#include <sys/stat.h>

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

// TEXT with every "{--name}" replaced by the argument that follows --name in argv.
std::string expand(std::string text, int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string option = argv[i];
    if (option.rfind("--", 0) != 0) continue;
    const std::string mark = "{" + option + "}";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + std::strlen(argv[i + 1])))
      text.replace(at, mark.size(), argv[i + 1]);
  }
  return text;
}

// Makes the folders of `path` up to its last component.
void makeFoldersOf(const std::string& path) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    ::mkdir(path.substr(0, at).c_str(), 0755);
}

void put(const std::string& root, const std::string& kind, const std::string& relative, const std::string& arg) {
  const std::string path = root + "/" + relative;
  makeFoldersOf(path + "/");
  if (kind == "files") {
    for (unsigned long k = 0, count = std::strtoul(arg.c_str(), nullptr, 10); k < count; ++k) {
      const std::string name = "file-" + std::to_string(k) + ".bin";
      std::ofstream(path + "/" + name, std::ios::binary) << name;
    }
    return;
  }
  ::rmdir(path.c_str());  // made on the way above: the entry takes its place
  if (kind == "file") std::ofstream(path, std::ios::binary) << unescape(arg);
  else if (kind == "fifo") (void)::mkfifo(path.c_str(), 0600);
  else if (kind == "link") (void)::symlink(arg.c_str(), path.c_str());
}

std::string firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string preflightOf(const std::string& disk, const std::string& identity, const std::string& volumeId) {
  const std::string folder = "/sys/block/" + disk;
  std::vector<std::string> partitions;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      struct stat st {};
      const std::string name = e->d_name;
      if (name[0] != '.' && ::stat((folder + "/" + name + "/partition").c_str(), &st) == 0) partitions.push_back(name);
    }
    ::closedir(d);
  }
  if (partitions.empty() && !volumeId.empty()) partitions.push_back(disk);
  std::ifstream table("/proc/self/mountinfo");
  std::string mounts((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
  auto mounted = [&](const std::string& name, const std::string& number) {
    return mounts.find(" " + number + " ") != std::string::npos || mounts.find(" /dev/" + name + " ") != std::string::npos;
  };
  bool any = mounted(disk, firstLine(folder + "/dev"));
  std::string volumes;
  for (const auto& p : partitions) {
    const bool m = mounted(p, firstLine(folder + (p == disk ? "" : "/" + p) + "/dev"));
    any = any || m;
    volumes += std::string(volumes.empty() ? "" : ",") + "{\"device_identifier\":\"" + p + "\"," +
               (volumeId.empty() ? "" : "\"volume_uuid\":\"" + volumeId + "\",") + "\"mounted\":" +
               (m ? "true" : "false") + "}";
  }
  const char* ready = any ? "false" : "true";
  const unsigned long long size = std::strtoull(firstLine(folder + "/size").c_str(), nullptr, 10) * 512;
  return "{\"schema_version\":1,\"requested_identity_sha256\":\"" + identity + "\",\"match_count\":1,\"status\":\"" +
         (any ? "volumes_mounted" : "ready") + "\",\"ready_for_privileged_read_only_open\":" + ready +
         ",\"device\":{\"identity_sha256\":\"" + identity + "\",\"device_identifier\":\"" + disk +
         "\",\"raw_device_path\":\"/dev/" + disk + "\",\"size_bytes\":" + std::to_string(size) +
         ",\"logical_sector_size_bytes\":" + firstLine(folder + "/queue/logical_block_size") +
         ",\"all_volumes_unmounted\":" + ready + ",\"ready_for_privileged_read_only_open\":" + ready +
         ",\"volumes\":[" + volumes + "]},\"safety\":{\"discovery_is_read_only\":true,\"source_opened\":false," +
         "\"scan_started\":false}}\n";
}

}  // namespace

int main(int argc, char** argv) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 120;
  self[n] = '\0';
  const std::string path(self);
  const std::string folder = path.substr(0, path.rfind('/'));
  std::string name = path.substr(path.rfind('/') + 1);
  // A file replaced after it was opened for the run still runs, under its old name.
  const std::string deleted = " (deleted)";
  if (name.size() > deleted.size() && name.compare(name.size() - deleted.size(), deleted.size(), deleted) == 0)
    name.resize(name.size() - deleted.size());
  std::string verb;
  for (int i = 1; i < argc && verb.empty(); ++i)
    if (argv[i][0] != '-') verb = argv[i];

  std::vector<std::vector<std::string>> steps;
  {
    // Closed before the steps run: tests look at the descriptors of a running stand-in.
    std::ifstream scenario(folder + "/" + name + "-scenario");
    for (std::string line; std::getline(scenario, line);) {
      auto fields = split(line);
      if (fields.size() >= 2 && (fields[0] == "*" || (!verb.empty() && fields[0] == verb))) steps.push_back(fields);
    }
  }
  if (steps.empty()) {
    const std::string real = folder + "/" + name + "-real";
    argv[0] = const_cast<char*>(real.c_str());
    ::execv(real.c_str(), argv);
    std::fprintf(stderr, "%s stand-in: cannot run %s: %s\n", name.c_str(), real.c_str(), std::strerror(errno));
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
        if (arg == argv[i]) std::ofstream(argv[i + 1], std::ios::binary) << expand(unescape(step[3]), argc, argv);
    } else if (action == "stream" && step.size() > 6) {
      for (int i = 1; i + 1 < argc; ++i) {
        if (arg != argv[i]) continue;
        std::ofstream out(argv[i + 1], std::ios::binary);
        const std::string item = unescape(step[4]);
        out << unescape(step[3]);
        for (unsigned long long k = 0, count = std::strtoull(step[5].c_str(), nullptr, 10); k < count; ++k)
          out << (k == 0 ? "" : ",") << item;
        out << unescape(step[6]);
      }
    } else if (action == "stream-out" && step.size() > 5) {
      const std::string item = unescape(step[3]);
      std::string block = unescape(arg);
      for (unsigned long long k = 0, count = std::strtoull(step[4].c_str(), nullptr, 10); k < count; ++k) {
        if (k != 0) block += ',';
        block += item;
        if (block.size() >= (1u << 16)) {
          writeAll(1, block);
          block.clear();
        }
      }
      writeAll(1, block + unescape(step[5]));
    } else if (action == "link" && step.size() > 3) {
      for (int i = 1; i + 1 < argc; ++i)
        if (arg == argv[i]) (void)::symlink(step[3].c_str(), argv[i + 1]);
    } else if (action == "copy" && step.size() > 3) {
      for (int i = 1; i + 1 < argc; ++i)
        if (arg == argv[i]) {
          std::ifstream from(step[3], std::ios::binary);
          std::ofstream(argv[i + 1], std::ios::binary) << from.rdbuf();
        }
    } else if (action == "put" && step.size() > 4) {
      for (int i = 1; i + 1 < argc; ++i)
        if (arg == argv[i]) put(argv[i + 1], step[3], step[4], step.size() > 5 ? step[5] : "");
    } else if (action == "wait-for") {
      struct stat st {};
      for (int waited = 0; waited < 30'000 && ::lstat(arg.c_str(), &st) != 0; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } else if (action == "print-inside") {
      std::string inside;
      for (int i = 1; i + 1 < argc && inside.empty(); ++i)
        if (verb == argv[i]) inside = argv[i + 1];
      std::ifstream from(inside + "/" + arg, std::ios::binary);
      if (inside.empty() || !from) {
        std::fprintf(stderr, "no %s in %s\n", arg.c_str(), inside.c_str());
        return 1;
      }
      const std::string bytes((std::istreambuf_iterator<char>(from)), std::istreambuf_iterator<char>());
      writeAll(1, bytes);
    } else if (action == "args") {
      std::ofstream out(arg);
      for (int i = 0; i < argc; ++i) out << argv[i] << '\n';
    } else if (action == "args-append") {
      std::ofstream out(arg, std::ios::app);
      for (int i = 1; i < argc; ++i) out << (i > 1 ? " " : "") << argv[i];
      out << '\n';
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
    } else if (action == "preflight-of") {
      writeAll(1, preflightOf(arg, argc > 2 ? argv[2] : "", step.size() > 3 ? step[3] : ""));
    } else if (action == "exit") {
      return std::atoi(arg.c_str());
    }
  }
  return 0;
}
