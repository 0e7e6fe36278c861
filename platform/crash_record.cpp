#include "platform/crash_record.h"
#include "platform/file_system.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <ucontext.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace platform {

namespace {

struct SignalName {
  int number;
  const char* name;
  const char* indicator;
};

constexpr SignalName kSignals[] = {
    {SIGSEGV, "SIGSEGV", "Segmentation fault"}, {SIGBUS, "SIGBUS", "Bus error"},
    {SIGILL, "SIGILL", "Illegal instruction"},  {SIGFPE, "SIGFPE", "Floating point exception"},
    {SIGABRT, "SIGABRT", "Aborted"},            {SIGTRAP, "SIGTRAP", "Trace/breakpoint trap"},
    {SIGSYS, "SIGSYS", "Bad system call"},
};

constexpr int kMaximumFrames = 64;
constexpr size_t kSymbolBytes = 1024;
constexpr size_t kProgramBytes = 64;

std::atomic<int> g_folder{-1};
char g_program[kProgramBytes + 1] = {};
std::atomic<bool> g_entered{false};
// Room for the handler when the crash was a stack overflow.
alignas(16) char g_alternateStack[64 * 1024];

// A fixed buffer in front of write(2), with the record's size cap.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}

  void put(const char* text, size_t length) {
    for (size_t k = 0; k < length; ++k) byte(text[k]);
  }
  void put(const char* text) { put(text, std::strlen(text)); }
  void byte(char c) {
    if (total_ >= kCrashRecordMaximumBytes) return;
    if (used_ == sizeof buffer_) flush();
    buffer_[used_++] = c;
    ++total_;
  }
  void number(uint64_t value, int minimumDigits = 1) {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0 && count < 20);
    while (count < minimumDigits && count < 20) digits[count++] = '0';
    while (count > 0) byte(digits[--count]);
  }
  void hex(uintptr_t value) {
    put("0x");
    char digits[2 * sizeof value];
    int count = 0;
    do {
      digits[count++] = "0123456789abcdef"[value & 0xf];
      value >>= 4;
    } while (value != 0);
    while (count > 0) byte(digits[--count]);
  }
  // The bytes of a JSON string's content: quotes, backslashes and control characters escaped;
  // bytes above ASCII become "?" so a damaged name cannot make the record unreadable.
  void escaped(const char* text, size_t limit) {
    for (size_t k = 0; k < limit && text[k] != '\0'; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[k]);
      if (c == '"' || c == '\\') {
        byte('\\');
        byte(static_cast<char>(c));
      } else if (c < 0x20) {
        put("\\u00");
        byte("0123456789abcdef"[c >> 4]);
        byte("0123456789abcdef"[c & 0xf]);
      } else if (c >= 0x80) {
        byte('?');
      } else {
        byte(static_cast<char>(c));
      }
    }
  }
  void flush() {
    size_t done = 0;
    while (done < used_) {
      const ssize_t n = ::write(fd_, buffer_ + done, used_ - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    used_ = 0;
  }

 private:
  int fd_;
  char buffer_[4096];
  size_t used_ = 0;
  size_t total_ = 0;
};

struct CivilTime {
  uint64_t year, month, day, hour, minute, second, millisecond;
};

// Days since 1970-01-01 to a proleptic Gregorian date (no library call: none is safe here).
CivilTime civil(const timespec& now) {
  const int64_t seconds = now.tv_sec < 0 ? 0 : now.tv_sec;
  int64_t days = seconds / 86400;
  const int64_t inDay = seconds % 86400;
  days += 719468;
  const int64_t era = days / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<uint64_t>(year),         static_cast<uint64_t>(month),
          static_cast<uint64_t>(day),          static_cast<uint64_t>(inDay / 3600),
          static_cast<uint64_t>(inDay / 60 % 60), static_cast<uint64_t>(inDay % 60),
          static_cast<uint64_t>(now.tv_nsec / 1'000'000)};
}

// "2026-12-16 13:53:49.123 +0000"
void captureTime(Output& out, const CivilTime& t) {
  out.number(t.year, 4);
  out.byte('-');
  out.number(t.month, 2);
  out.byte('-');
  out.number(t.day, 2);
  out.byte(' ');
  out.number(t.hour, 2);
  out.byte(':');
  out.number(t.minute, 2);
  out.byte(':');
  out.number(t.second, 2);
  out.byte('.');
  out.number(t.millisecond, 3);
  out.put(" +0000");
}

// The file name into `name`: "<program>-2026-12-16-135349-<pid>.ips".
void fileName(char* name, size_t size, const CivilTime& t, pid_t pid) {
  size_t at = 0;
  auto put = [&](const char* text) {
    for (size_t k = 0; text[k] != '\0' && at + 1 < size; ++k) name[at++] = text[k];
  };
  auto number = [&](uint64_t value, int minimumDigits) {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0 && count < 20);
    while (count < minimumDigits && count < 20) digits[count++] = '0';
    while (count > 0 && at + 1 < size) name[at++] = digits[--count];
  };
  put(g_program);
  put("-");
  number(t.year, 4);
  put("-");
  number(t.month, 2);
  put("-");
  number(t.day, 2);
  put("-");
  number(t.hour, 2);
  number(t.minute, 2);
  number(t.second, 2);
  put("-");
  number(static_cast<uint64_t>(pid), 1);
  put(".ips");
  name[at] = '\0';
}

const char* baseName(const char* path) {
  const char* last = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '/') last = p + 1;
  return last;
}

// The interrupted instruction as the kernel saved it, or 0 where this build does not know the
// machine's context layout.
uintptr_t interruptedAt(const void* context) {
  if (context == nullptr) return 0;
  const auto* machine = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<uintptr_t>(machine->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(machine->uc_mcontext.pc);
#else
  (void)machine;
  return 0;
#endif
}

void writeFrames(Output& out, void* const* addresses, int count, uintptr_t interrupted) {
  // The first frames are this handler's and the kernel's signal return; the crashed code begins
  // at the interrupted instruction. When it is not among the first few, every frame is kept.
  int first = 0;
  for (int k = 0; k < count && k < 8; ++k) {
    if (interrupted != 0 && reinterpret_cast<uintptr_t>(addresses[k]) == interrupted) {
      first = k;
      break;
    }
  }
  bool separator = false;
  for (int k = first; k < count; ++k) {
    if (separator) out.byte(',');
    separator = true;
    out.put("{\"symbol\":\"");
    const uintptr_t address = reinterpret_cast<uintptr_t>(addresses[k]);
    Dl_info info{};
    const bool known = dladdr(addresses[k], &info) != 0;
    const bool named = known && info.dli_fname != nullptr && info.dli_fname[0] != '\0';
    if (known && info.dli_sname != nullptr) {
      out.escaped(info.dli_sname, kSymbolBytes);
      out.put("+");
      out.hex(address - reinterpret_cast<uintptr_t>(info.dli_saddr));
      if (named) {
        out.put(" (");
        out.escaped(baseName(info.dli_fname), kSymbolBytes);
        out.put(")");
      }
    } else if (named) {
      // No exported name: the offset in its file, which addr2line turns into one.
      out.escaped(baseName(info.dli_fname), kSymbolBytes);
      out.put("+");
      out.hex(address - reinterpret_cast<uintptr_t>(info.dli_fbase));
    } else {
      out.hex(address);
    }
    out.put("\"}");
  }
}

void writeRecord(int signal, const SignalName* named, uintptr_t interrupted) {
  const int folder = g_folder.load();
  if (folder < 0) return;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const CivilTime t = civil(now);
  const pid_t pid = ::getpid();
  char name[kProgramBytes + 64];
  fileName(name, sizeof name, t, pid);
  const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ::fchmod(fd, 0644);  // whatever the umask took away

  void* addresses[kMaximumFrames];
  const int count = ::backtrace(addresses, kMaximumFrames);
  char thread[17] = {};
  ::prctl(PR_GET_NAME, thread, 0, 0, 0);

  Output out(fd);
  out.put("{\"app_name\":\"");
  out.escaped(g_program, kProgramBytes);
  out.put("\",\"bug_type\":\"309\",\"pid\":");
  out.number(static_cast<uint64_t>(pid));
  out.put(",\"timestamp\":\"");
  captureTime(out, t);
  out.put("\"}\n");

  out.put("{\"captureTime\":\"");
  captureTime(out, t);
  out.put("\",\"pid\":");
  out.number(static_cast<uint64_t>(pid));
  out.put(",\"procName\":\"");
  out.escaped(g_program, kProgramBytes);
  out.put("\",\"exception\":{\"type\":\"");
  out.put(named != nullptr ? named->name : "signal");
  out.put("\",\"signal\":");
  out.number(static_cast<uint64_t>(signal));
  out.put("},\"termination\":{\"indicator\":\"");
  out.put(named != nullptr ? named->indicator : "Fatal signal");
  out.put("\",\"code\":");
  out.number(static_cast<uint64_t>(signal));
  out.put("},\"threads\":[{\"triggered\":true,\"queue\":\"");
  out.escaped(thread, sizeof thread - 1);
  out.put("\",\"frames\":[");
  writeFrames(out, addresses, count, interrupted);
  out.put("]}]}\n");
  out.flush();
  ::close(fd);
}

void onFatalSignal(int signal, siginfo_t*, void* context) {
  const int saved = errno;
  // One record per process: a second thread dying meanwhile only dies.
  if (!g_entered.exchange(true)) {
    const SignalName* named = nullptr;
    for (const SignalName& s : kSignals)
      if (s.number == signal) named = &s;
    writeRecord(signal, named, interruptedAt(context));
  }
  errno = saved;
  // SA_RESETHAND put the default action back; the signal is blocked until this returns, when
  // it kills the process as it would have without the record.
  ::raise(signal);
}

bool plainProgramName(std::string_view program) {
  if (program.empty() || program.size() > kProgramBytes || program == "." || program == "..") return false;
  for (char c : program) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

common::Status install_crash_record(const std::filesystem::path& folder, std::string_view program, bool create) {
  if (!plainProgramName(program)) return common::Error("crash records: the program name is not a plain file name");
  // Made private, as every folder above it that is missing: the records name what the process
  // was doing, and the folder may be the first part of the user's data folder to exist.
  if (create) (void)create_own_folders(folder.string());
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return common::Error("crash records: opening " + folder.string() + ": " + common::os_error_text(errno));
  // The loader's unwinder is loaded now, by a first walk, not inside the handler.
  void* warm[2];
  ::backtrace(warm, 2);

  std::memcpy(g_program, program.data(), program.size());
  g_program[program.size()] = '\0';
  const int previous = g_folder.exchange(fd);
  if (previous >= 0) ::close(previous);

  stack_t stack{};
  stack.ss_sp = g_alternateStack;
  stack.ss_size = sizeof g_alternateStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = &onFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const SignalName& s : kSignals) ::sigaction(s.number, &action, nullptr);
  return common::ok();
}

}  // namespace platform
