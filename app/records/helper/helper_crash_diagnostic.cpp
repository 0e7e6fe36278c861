/*
 * Turns crash record files into HelperCrashDiagnostic values and those values into JSON. Control
 * runs from recent, which picks file names, through read, which opens one file and bounds it, to
 * parse, which works on bytes alone and so needs no file. A record that cannot be used as a whole
 * gives nothing, while a field that is missing or of another type just stays unset. No state is
 * kept between calls.
 */
#include "app/records/helper/helper_crash_diagnostic.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "helper-protocol/characters.h"
#include "platform/unique_fd.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> stringOf(const json::Value& object, std::string_view key) {
  const json::Value* value = object.find(key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return *value->as_string();
}

// A missing key and a value of another type give the same answer, so "pid":"412" leaves the number
// unset instead of failing the record.
std::optional<int64_t> wholeNumberOf(const json::Value& object, std::string_view key) {
  const json::Value* value = object.find(key);
  if (value == nullptr || !value->is_integer()) return std::nullopt;
  return value->as_i64();
}

const json::Value* objectOf(const json::Value& object, std::string_view key) {
  const json::Value* value = object.find(key);
  return value != nullptr && value->is_object() ? value : nullptr;
}

// The elements of a list that holds objects only; nothing for any other value.
const json::Array* listOfObjects(const json::Value* value) {
  if (value == nullptr || !value->is_array()) return nullptr;
  const json::Array* list = value->as_array();
  // One element that is no object rejects the whole list: [1,{"triggered":true}] gives no threads
  // at all. An empty list passes.
  for (const json::Value& element : *list)
    if (!element.is_object()) return nullptr;
  return list;
}

}  // namespace

std::optional<HelperCrashDiagnostic> HelperCrashDiagnostic::parse(std::string_view bytes) {
  if (bytes.size() > maximumFileBytes) return std::nullopt;
  const size_t lineEnd = bytes.find('\n');
  // This check must come before the substr below: npos + 1 wraps to 0, and the header itself would
  // then be parsed as the body.
  if (lineEnd == std::string_view::npos) return std::nullopt;
  auto body = json::parse(bytes.substr(lineEnd + 1));
  if (!body || !body->is_object()) return std::nullopt;

  HelperCrashDiagnostic diagnostic;
  diagnostic.timestamp = stringOf(*body, "captureTime");
  diagnostic.processID = wholeNumberOf(*body, "pid");
  if (const json::Value* exception = objectOf(*body, "exception")) diagnostic.exception = stringOf(*exception, "type");
  if (const json::Value* termination = objectOf(*body, "termination")) {
    diagnostic.terminationReason = stringOf(*termination, "indicator");
    diagnostic.terminationCode = wholeNumberOf(*termination, "code");
  }
  const json::Value* crashed = nullptr;
  if (const json::Array* threads = listOfObjects(body->find("threads"))) {
    for (const json::Value& thread : *threads) {
      const json::Value* triggered = thread.find("triggered");
      // The first triggered thread wins; later ones are not looked at.
      if (triggered != nullptr && triggered->as_bool() == true) {
        crashed = &thread;
        break;
      }
    }
  }
  if (crashed != nullptr) {
    diagnostic.crashedQueue = stringOf(*crashed, "queue");
    if (const json::Array* frames = listOfObjects(crashed->find("frames"))) {
      // The cap counts frames looked at, not symbols found: of 20 frames where the third has no
      // symbol, 12 are visited and 11 symbols are kept.
      const size_t taken = std::min(frames->size(), frameCount);
      for (size_t k = 0; k < taken; ++k) {
        if (auto symbol = stringOf((*frames)[k], "symbol"))
          diagnostic.frames.emplace_back(helper_protocol::firstCharacters(*symbol, symbolCharacters));
      }
    }
  }
  return diagnostic;
}

std::optional<HelperCrashDiagnostic> HelperCrashDiagnostic::read(const fs::path& file) {
  // O_NOFOLLOW refuses a link in the last path component only; links in the folders above are
  // still followed.
  platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) return std::nullopt;
  struct stat status {};
  // The negative size is ruled out before the cast, which would turn it into a huge unsigned
  // number.
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
      static_cast<uint64_t>(status.st_size) > maximumFileBytes) {
    return std::nullopt;
  }
  // One byte over the limit is asked for, so a file that grew since fstat shows itself.
  std::string bytes(maximumFileBytes + 1, '\0');
  size_t filled = 0;
  // A read may return less than was asked for, so the loop goes on until end of file or a full
  // buffer.
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      // An interrupted read has taken no bytes, so the same offset is tried again.
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  if (filled > maximumFileBytes) return std::nullopt;
  bytes.resize(filled);
  return parse(bytes);
}

std::vector<HelperCrashDiagnostic> HelperCrashDiagnostic::recent(const fs::path& folder) {
  // Only the greatest names are kept while the folder is listed, so a folder of millions of
  // entries costs one look at each and no list of them.
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return {};
  for (auto it = entries; it != fs::directory_iterator(); it.increment(error)) {
    // A listing that fails halfway still yields the records of the names gathered so far.
    if (error) break;
    std::string name = it->path().filename().string();
    // The 4 is the length of ".ips"; at least one character must stand between prefix and suffix.
    if (!name.starts_with(filePrefix) || name.size() <= filePrefix.size() + 4 || !name.ends_with(".ips")) continue;
    // The list stays sorted from greatest to smallest, so pop_back drops the smallest. std::move
    // is only a cast here, so the search still sees the text whichever argument is evaluated
    // first.
    names.insert(std::upper_bound(names.begin(), names.end(), name, std::greater<>()), std::move(name));
    if (names.size() > recentCount) names.pop_back();
  }
  std::vector<HelperCrashDiagnostic> found;
  for (const std::string& name : names)
    if (auto diagnostic = read(folder / name)) found.push_back(std::move(*diagnostic));
  return found;
}

json::Value HelperCrashDiagnostic::toJson() const {
  json::Value value = json::Value::object();
  if (timestamp) value.add("timestamp", *timestamp);
  if (processID) value.add("processID", *processID);
  if (exception) value.add("exception", *exception);
  if (terminationReason) value.add("terminationReason", *terminationReason);
  if (terminationCode) value.add("terminationCode", *terminationCode);
  if (crashedQueue) value.add("crashedQueue", *crashedQueue);
  json::Value list = json::Value::array();
  for (const std::string& frame : frames) list.push(frame);
  value.add("frames", std::move(list));
  return value;
}

}  // namespace app
