// What every fuzz target shares. A target is one file, fuzz/<name>.cpp, that defines
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
//   void fuzz_seeds(fuzz::Seeds& seeds);
//
// The first hands one input to the reader's own entry point and returns 0; any crash, any
// sanitizer report and any call of `fuzz::fail` is a finding. The second writes the target's
// seed inputs, made from the committed test fixtures and the test builders; the program runs
// it instead of fuzzing when started as `fuzz_<name> --write-seeds FOLDER`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"
#include "engine/sources/read_at.h"

namespace fuzz {

// The seed folder of one target. Names are plain file names chosen by the target.
class Seeds {
 public:
  explicit Seeds(std::string folder) : folder_(std::move(folder)) {}

  void add(std::string_view name, std::span<const uint8_t> bytes);
  void add(std::string_view name, std::string_view text);
  // A committed file under engine/tests/data, cut to its first `max_bytes`.
  void add_data_file(std::string_view relative_path, size_t max_bytes = SIZE_MAX);
  // The decompressed bytes of a gzipped file under engine/tests/data, cut to `max_bytes`.
  void add_gz_data_file(std::string_view relative_path, size_t max_bytes);

  size_t count() const { return count_; }

 private:
  std::string folder_;
  size_t count_ = 0;
};

// A finding that no sanitizer sees (two readers disagree, a written document does not read
// back): prints `what` and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(std::string_view what);

inline std::string_view text_of(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The whole message chain of a status, or "ok".
std::string outcome(const common::Status& status);

// The input as a source: reads are checked against its length and copied out, nothing else.
using SpanSource = source::SpanSource;

// Offsets of every occurrence of `pattern` in `bytes`, at most `limit` of them.
std::vector<uint64_t> find_all(std::span<const uint8_t> bytes, std::string_view pattern, size_t limit);

}  // namespace fuzz

// Defined by each target.
void fuzz_seeds(fuzz::Seeds& seeds);
