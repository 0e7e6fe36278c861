// The helper's status round trip, real helper and real socket: the helper runs from a bundle in
// a mount namespace of this bench's own (tmpfs over /run and /var/tmp), and this program, copied
// into the bundle as the application, is the client, run as an ordinary user.
//
// Limits, measured in the same run:
//   - connecting and the first status at most 1.2 x (connecting and one round trip on a bare
//     echo socket + hashing the engine and the client once), and the status round trip after it
//     at most 1.2 x the same sum;
//   - with 63 more connections held idle (64 open, the helper's cap) the status round trip moves
//     by at most 10 % (the best of a few rounds each way, taken alternately);
//   - the helper's resident memory with 64 connections at most 32 MiB;
//   - what the helper's trust costs each request at most 1.1 x what it cost before the writer of
//     each request was checked: in this process, over a socket pair, the same exchange (a status
//     request frame and a reply of the status's size, the helper's check that the admitted
//     process still runs its image after each request) without the writer's credentials, as
//     before, and with them (taken with every read and held to the admitted process),
//     alternately, the best of fifteen rounds each way;
//   - given an earlier build of the helper (--earlier-helper PATH, for one built before the
//     writer of each request was checked and before the admission looked into the caller's
//     tracer, namespaces, start environment and mapped files), the status round trip, whose
//     handler runs the whole caller check, at most 1.1 x that helper's, the two helpers serving in
//     turn, the best of a few rounds each.
// Needs root (the helper refuses to run without it).
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/sha256.h"
#include "helper-protocol/connection.h"
#include "helper-protocol/frames.h"
#include "helper/runtime/trust.h"
#include "platform/digest_cache.h"
#include "platform/peer_process.h"
#include "support/pattern_file.h"
#include "build_paths.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kContents = "/run/reelkeep/Reelkeep.app/Contents";
constexpr const char* kSocket = "/run/dovrin/privileged-helper.sock";
constexpr uint64_t kEngineMiB = 32;
// Within the helper's 1,024 exchanges a connection, the first status included.
constexpr int kTrips = 1000;
constexpr uid_t kClientUid = 65534;
constexpr int kRounds = 5;
constexpr int kHeldRounds = 3;

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string app() { return std::string(kContents) + "/MacOS/DovrinApp"; }

// Client mode: the first status with its connection, then the median of kTrips round trips.
int client() {
  helper_protocol::Connection::Options options;
  const auto start = Clock::now();
  auto connection = helper_protocol::Connection::open(options);
  if (!connection.ok()) {
    std::fprintf(stderr, "client: %s\n", connection.error().text().c_str());
    return 1;
  }
  auto first = connection.value().status();
  const auto cold = Clock::now() - start;
  if (!first.ok() || !first.value().engineSha256) {
    std::fprintf(stderr, "client: no full status\n");
    return 1;
  }
  std::vector<double> trips;
  for (int i = 0; i < kTrips; ++i) {
    const auto t = Clock::now();
    if (auto status = connection.value().status(); !status.ok()) {
      std::fprintf(stderr, "client: status %d: %s\n", i, status.error().text().c_str());
      return 1;
    }
    trips.push_back(microseconds(Clock::now() - t));
  }
  std::printf("%.1f %.1f\n", microseconds(cold), median(trips));
  return 0;
}

// Hold mode: `count` connections admitted and then left idle until standard input ends.
int hold(int count) {
  std::vector<helper_protocol::Connection> held;
  for (int i = 0; i < count; ++i) {
    auto connection = helper_protocol::Connection::open();
    if (!connection.ok() || !connection.value().status().ok()) return 1;
    held.push_back(std::move(connection).value());
  }
  std::printf("ready\n");
  std::fflush(stdout);
  char byte;
  while (::read(0, &byte, 1) > 0) {
  }
  return 0;
}

// Runs argv as `uid` with its standard output into a pipe; standard input from `input`.
pid_t spawn(const std::vector<std::string>& argv, uid_t uid, int* output, int input = -1) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    if (input >= 0) ::dup2(input, 0);
    if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0))
      ::_exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    char* env[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    ::execve(args[0], args.data(), env);
    ::_exit(127);
  }
  ::close(out[1]);
  *output = out[0];
  return pid;
}

std::string readLine(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A child that is stopped and waited for on every way out.
struct Child {
  pid_t pid = -1;
  void stop() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    waitFor(pid);
    pid = -1;
  }
  ~Child() { stop(); }
};

bool runClient(double& cold, double& warm) {
  int out = -1;
  const pid_t pid = spawn({app(), "--client"}, kClientUid, &out);
  const std::string line = readLine(out);
  ::close(out);
  if (const int status = waitFor(pid); status != 0) {
    std::fprintf(stderr, "the client ended with status %d\n", status);
    return false;
  }
  return std::sscanf(line.c_str(), "%lf %lf", &cold, &warm) == 2;
}

// A bare echo over a Unix stream socket: the same request header and a reply of the same size.
void echoBaseline(size_t replyBytes, double& cold, double& warm) {
  const std::string path = "/run/echo.sock";
  ::unlink(path.c_str());
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::listen(listener, 4);
  std::thread server([&] {
    const int fd = ::accept(listener, nullptr, nullptr);
    const std::string reply(replyBytes, 'x');
    for (;;) {
      auto request = helper_protocol::readRequestFrame(fd, Clock::now() + 10s);
      if (!request.ok() || !request.value()) break;
      if (!helper_protocol::writeReplyFrame(fd, reply, Clock::now() + 10s).ok()) break;
    }
    ::close(fd);
  });
  const auto start = Clock::now();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  helper_protocol::FrameChannel channel(fd);
  std::string reply;
  auto trip = [&] {
    (void)channel.writeRequest(helper_protocol::Operation::status, "", Clock::now() + 10s);
    (void)channel.readReply(Clock::now() + 10s, reply);
  };
  trip();
  cold = microseconds(Clock::now() - start);
  std::vector<double> trips;
  for (int i = 0; i < kTrips; ++i) {
    const auto t = Clock::now();
    trip();
    trips.push_back(microseconds(Clock::now() - t));
  }
  warm = median(trips);
  ::close(fd);
  server.join();
  ::close(listener);
}

// One exchange after another over a socket pair, the helper's end on a thread of its own that
// checks the admitted process (this one) after each request as the helper does; with
// `credentials` the helper's end takes the writer's with every read and requires this process.
// The median of kTrips exchanges, in microseconds.
double trustedExchanges(bool credentials) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
  platform::UniqueFd client(pair[0]), server(pair[1]);
  platform::PeerProcesses& peers = platform::linux_peer_processes();
  auto pinned = peers.pin(::getpid());
  auto image = peers.image(::getpid());
  if (!pinned.ok() || !image.ok()) return -1;
  const helper::Installation installation = helper::Installation::of(kContents + std::string("/Library/LaunchServices/x"));
  platform::DigestCache digests;
  const helper::TrustServices services{installation, peers, digests};
  const helper::Caller caller{static_cast<uint32_t>(::getuid()), static_cast<int32_t>(::getpid()), pinned.value().get()};
  if (credentials && !helper_protocol::passWriterCredentials(server.get()).ok()) return -1;
  std::thread helperEnd([&] {
    helper_protocol::FrameChannel channel(server.get());
    if (credentials) channel.requireWriter(caller.processId, caller.userId);
    helper_protocol::RequestFrame frame;
    const std::string reply(900, 'x');
    for (;;) {
      auto read = channel.readRequest(Clock::now() + 10s, frame);
      if (!read.ok() || !read.value()) break;
      if (!helper::checkStillAdmitted(services, caller, image.value()).ok()) break;
      if (!channel.writeReply(reply, Clock::now() + 10s).ok()) break;
    }
  });
  helper_protocol::FrameChannel channel(client.get());
  std::string reply;
  std::vector<double> trips;
  for (int i = 0; i < kTrips; ++i) {
    const auto t = Clock::now();
    if (!channel.writeRequest(helper_protocol::Operation::status, "", Clock::now() + 10s).ok() ||
        !channel.readReply(Clock::now() + 10s, reply).ok())
      break;
    trips.push_back(microseconds(Clock::now() - t));
  }
  ::shutdown(client.get(), SHUT_RDWR);
  helperEnd.join();
  return static_cast<int>(trips.size()) == kTrips ? median(trips) : -1;
}

double hashMicroseconds(const std::string& path) {
  const auto start = Clock::now();
  std::ifstream in(path, std::ios::binary);
  common::Sha256 hash;
  std::vector<char> buffer(1 << 20);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
    hash.update(buffer.data(), static_cast<size_t>(in.gcount()));
  (void)hash.finish();
  return microseconds(Clock::now() - start);
}

uint64_t residentBytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  return 0;
}

void install(const std::string& from, const std::string& to, mode_t mode) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  ::chmod(to.c_str(), mode);
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
  ::chmod(path.c_str(), 0644);
}

std::string digestOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return common::sha256_hex(bytes.str());
}

int bench(const std::string& earlierHelper) {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755,size=512m") != 0 ||
      ::mount("tmpfs", "/var/tmp", "tmpfs", 0, "mode=1777,size=16m") != 0) {
    std::perror("making the bench's mount namespace");
    return 2;
  }
  const std::string contents = kContents;
  for (const char* folder : {"/MacOS", "/Library/LaunchServices", "/Resources"})
    std::filesystem::create_directories(contents + folder);
  for (std::string at = contents + "/MacOS"; at != "/run"; at = std::filesystem::path(at).parent_path())
    ::chmod(at.c_str(), 0755);
  for (const char* folder : {"/Library", "/Library/LaunchServices", "/Resources"})
    ::chmod((contents + folder).c_str(), 0755);
  const std::string helper = contents + "/Library/LaunchServices/DovrinPrivilegedHelper";
  const std::string engine = contents + "/Resources/dovrin";
  install(DOVRIN_HELPER_PROGRAM, helper, 0755);
  install("/proc/self/exe", app(), 0755);
  if (!bench_support::write_pattern_file(engine, kEngineMiB)) return 2;
  ::chmod(engine.c_str(), 0755);
  writeText(contents + "/Resources/SHA256SUMS", digestOf(engine) + "  dovrin\n");
  // The application's modules: the helper admits the application only with them beside it.
  const std::string windowModule = contents + "/MacOS/DovrinAppWindow.so";
  const std::string playerModule = contents + "/MacOS/DovrinAppPlayer.so";
  writeText(windowModule, "window module bytes");
  writeText(playerModule, "player module bytes");
  writeText(contents + "/Library/LaunchServices/SHA256SUMS",
            digestOf(app()) + "  DovrinApp\n" + digestOf(windowModule) + "  DovrinAppWindow.so\n" +
                digestOf(playerModule) + "  DovrinAppPlayer.so\n");
  writeText(contents + "/Info.json", "{\"CFBundleVersion\": \"1\"}\n");

  int helperOut = -1;
  Child helperProcess{spawn({helper}, 0, &helperOut)};
  const pid_t helperPid = helperProcess.pid;
  for (int i = 0; i < 500 && ::access(kSocket, F_OK) != 0; ++i) std::this_thread::sleep_for(10ms);
  // The earlier helper's copy, installed in its place while it serves.
  const std::string earlierCopy = "/run/earlier-helper";
  if (!earlierHelper.empty()) install(earlierHelper, earlierCopy, 0755);

  // Cold trips: the engine and the client touched first, so that the helper's digests, kept
  // under their times, are taken anew. The machine is shared: the best of a few rounds on
  // each side.
  double cold = 1e300, warm = 1e300, baseline = 1e300, warmBaseline = 1e300, hashing = 0;
  for (int round = 0; round < kRounds; ++round) {
    ::utimensat(AT_FDCWD, engine.c_str(), nullptr, 0);
    ::utimensat(AT_FDCWD, app().c_str(), nullptr, 0);
    double roundCold = 0, roundWarm = 0;
    if (!runClient(roundCold, roundWarm)) {
      std::fprintf(stderr, "the client could not get a status\n");
      return 2;
    }
    double echoCold = 0, echoWarm = 0;
    echoBaseline(static_cast<size_t>(900), echoCold, echoWarm);
    const double roundHashing = hashMicroseconds(engine) + hashMicroseconds(app());
    std::printf("round %d: first status with connect %.1f us, echo connect + trip %.1f us, hashing %.1f us\n", round + 1,
                roundCold, echoCold, roundHashing);
    cold = std::min(cold, roundCold);
    warm = std::min(warm, roundWarm);
    if (echoCold + roundHashing < baseline) hashing = roundHashing;
    baseline = std::min(baseline, echoCold + roundHashing);
    warmBaseline = std::min(warmBaseline, echoWarm + roundHashing);
  }
  // Alternately without and with 63 idle connections held from four users (16 is the cap per
  // user; the measuring client makes 64): the best of each.
  double quiet = 1e300, warmHeld = 1e300;
  uint64_t resident = 0;
  for (int round = 0; round < kHeldRounds; ++round) {
    double unusedCold = 0, roundQuiet = 0;
    if (!runClient(unusedCold, roundQuiet)) return 2;
    quiet = std::min(quiet, roundQuiet);
    int holdInput[2];
    if (::pipe2(holdInput, O_CLOEXEC) != 0) return 2;
    std::vector<Child> holders(4);
    for (int user = 0; user < 4; ++user) {
      int out = -1;
      holders[user].pid = spawn({app(), "--hold", user < 3 ? "16" : "15"}, 60001 + user, &out, holdInput[0]);
      if (readLine(out) != "ready") {
        std::fprintf(stderr, "holder %d could not hold its connections\n", user);
        return 2;
      }
      ::close(out);
    }
    ::close(holdInput[0]);
    double coldHeld = 0, roundHeld = 0;
    int clientOut = -1;
    const pid_t measuring = spawn({app(), "--client"}, kClientUid, &clientOut);
    const std::string line = readLine(clientOut);
    ::close(clientOut);
    // Read while the measuring client is still connected: 64 open.
    resident = std::max(resident, residentBytes(helperPid));
    if (waitFor(measuring) != 0 || std::sscanf(line.c_str(), "%lf %lf", &coldHeld, &roundHeld) != 2) {
      std::fprintf(stderr, "the client could not get a status beside 63 idle connections\n");
      return 2;
    }
    std::printf("held round %d: status round trip %.1f us alone, %.1f us beside 63 idle connections\n", round + 1,
                roundQuiet, roundHeld);
    warmHeld = std::min(warmHeld, roundHeld);
    ::close(holdInput[1]);
    for (Child& holder : holders) {
      waitFor(holder.pid);
      holder.pid = -1;
    }
  }

  // The trust's cost a request, alternately without and with the writer's credentials.
  double before = 1e300, checked = 1e300;
  // The machine is shared: more rounds than elsewhere, each way first in turn, since the
  // difference looked for is a few microseconds.
  for (int round = 0; round < 3 * kRounds; ++round) {
    double roundBefore = 0, roundChecked = 0;
    if (round % 2 == 0) {
      roundBefore = trustedExchanges(false);
      roundChecked = trustedExchanges(true);
    } else {
      roundChecked = trustedExchanges(true);
      roundBefore = trustedExchanges(false);
    }
    if (roundBefore <= 0 || roundChecked <= 0) {
      std::fprintf(stderr, "the exchanges over the socket pair failed\n");
      return 2;
    }
    std::printf("trust round %d: exchange %.1f us as before, %.1f us with the writer's credentials\n", round + 1,
                roundBefore, roundChecked);
    before = std::min(before, roundBefore);
    checked = std::min(checked, roundChecked);
  }

  // This helper and the earlier one in turn, each started afresh in the bundle's place.
  double current = 1e300, previous = 1e300;
  if (!earlierHelper.empty()) {
    helperProcess.stop();
    for (int round = 0; round < kRounds * 2; ++round) {
      const bool isEarlier = round % 2 == 1;
      install(isEarlier ? earlierCopy : DOVRIN_HELPER_PROGRAM, helper, 0755);
      ::unlink(kSocket);
      Child serving{spawn({helper}, 0, &helperOut)};
      for (int i = 0; i < 500 && ::access(kSocket, F_OK) != 0; ++i) std::this_thread::sleep_for(10ms);
      double unusedCold = 0, trip = 0;
      if (!runClient(unusedCold, trip)) return 2;
      std::printf("turn %d: status round trip %.1f us with the %s helper\n", round + 1, trip,
                  isEarlier ? "earlier" : "this");
      (isEarlier ? previous : current) = std::min(isEarlier ? previous : current, trip);
    }
  }

  const double coldRatio = cold / baseline;
  const double warmRatio = warm / warmBaseline;
  const double heldMove = (warmHeld - quiet) / quiet;
  const double residentMiB = static_cast<double>(resident) / (1 << 20);
  std::printf("engine %llu MiB; hashing engine and client once %.1f us\n",
              static_cast<unsigned long long>(kEngineMiB), hashing);
  std::printf("first status with connect %.1f us vs echo connect + trip + hashing %.1f us: ratio %.3f (limit 1.2)\n",
              cold, baseline, coldRatio);
  std::printf("status round trip %.1f us vs echo trip + hashing %.1f us: ratio %.3f (limit 1.2)\n", warm,
              warmBaseline, warmRatio);
  std::printf("status round trip %.1f us alone, %.1f us with 63 idle connections held: moved %+.2f %% (limit 10 %%)\n",
              quiet, warmHeld, heldMove * 100);
  std::printf("helper resident with 64 connections %.1f MiB (limit 32 MiB)\n", residentMiB);
  const double trustRatio = checked / before;
  std::printf("exchange with the admitted process's image checked %.1f us as before, %.1f us with the writer's "
              "credentials taken and checked: ratio %.3f (limit 1.1)\n",
              before, checked, trustRatio);
  bool met = coldRatio <= 1.2 && warmRatio <= 1.2 && heldMove <= 0.10 && resident > 0 && residentMiB <= 32 &&
             trustRatio <= 1.1;
  if (!earlierHelper.empty()) {
    const double earlierRatio = current / previous;
    std::printf("status round trip %.1f us with this helper vs %.1f us with the earlier one: ratio %.3f (limit 1.1)\n",
                current, previous, earlierRatio);
    met = met && earlierRatio <= 1.1;
  }
  std::printf("%s\n", met ? "met" : "MISSED");
  return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--client") == 0) return client();
  if (argc >= 3 && std::strcmp(argv[1], "--hold") == 0) return hold(std::atoi(argv[2]));
  std::string earlier;
  if (argc >= 3 && std::strcmp(argv[1], "--earlier-helper") == 0) earlier = argv[2];
  if (::geteuid() != 0) {
    std::fprintf(stderr, "helper_roundtrip_bench runs the helper, which needs root\n");
    return 2;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    const int status = bench(earlier);
    std::fflush(stdout);
    ::_exit(status);
  }
  return waitFor(child);
}
