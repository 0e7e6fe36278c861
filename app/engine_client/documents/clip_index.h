// What the application keeps of the engine's index of a clip ("index"): its schema version, how
// many tracks are BRAW video and the first sample of the first of them. The index lists every
// sample of every track (about 460 bytes a sample), so it is read as a stream: each track's kind
// and first sample are kept, every other sample is decoded and dropped. Every key named here is
// required (snake_case converted as in engine_document.h), every other key is skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine_client/documents/engine_document.h"

namespace app {

struct ClipIndexSample {
  uint64_t offset = 0;
  uint64_t size = 0;
  friend bool operator==(const ClipIndexSample&, const ClipIndexSample&) = default;
};

struct ClipIndexView {
  int64_t schemaVersion = 0;
  int64_t brawVideoTracks = 0;
  // The first sample of the first BRAW video track; none when that track has no sample.
  std::optional<ClipIndexSample> firstBrawSample;
};

// Decodes the whole document, all or nothing, in memory that does not grow with it.
common::Result<ClipIndexView> readClipIndex(json::ByteSource& bytes);

// Passes the index on as it arrives, without what `readClipIndex` never keeps, so that a long
// clip's index (hundreds of megabytes, nearly all per-sample lists) is read at about the speed of
// the pipe rather than at the speed of the strict reader. A list or object that is the value of a
// key the reader skips is passed on empty; a list named "samples" keeps its first element. Keys are
// compared as the reader compares them (converted from snake_case); a key holding an escape or
// longer than any the reader knows keeps its value whole. What is dropped is scanned, and the scan
// still refuses what is no JSON: brackets that do not pair, nesting deeper than the reader's, a
// string with a control character or a bad escape (its numbers and commas are not checked: only
// their absence reaches the reader). `readClipIndex` of what it passes on gives the view it gives
// of the whole document whenever it accepts the whole document.
class ClipIndexFilter {
 public:
  // How dropped bytes are scanned: 64 at a time with the widest vector instructions the
  // processor has (nearly all of a long index is dropped, so this bounds how fast it is read),
  // with narrower ones, or byte by byte. Each gives the same result; tests compare them.
  enum class Scan : uint8_t { widest, avx512, avx2, sse2, bytes };
  explicit ClipIndexFilter(Scan scan = Scan::widest);
  // The scans this processor runs, widest first.
  static std::vector<Scan> availableScans();
  // Appends what the reader needs of `bytes` to `kept`; after a fault it takes nothing more.
  common::Status pass(std::string_view bytes, std::string& kept);

 private:
  // What becomes of the value of an object's last key.
  enum class Value : uint8_t { kept, emptied, firstOnly };
  struct Frame {
    bool object = false;
    bool expectKey = false;  // an object's next string is a key
    Value value = Value::kept;
    bool samples = false;  // a list named "samples", still on its first element
  };
  common::Status fault(std::string_view what, size_t at);
  static Value valueOf(std::string_view key, bool plain);
  // While dropping outside an escape: whole 64-byte blocks from `i` on, until the dropped value
  // closes or a block holds a backslash (left to the byte-wise scan).
  common::Status dropBlocks(const uint8_t* p, size_t& i, size_t n, size_t& keepFrom);
  // Its loop over a classifier of 64-byte blocks; one for each instruction set.
  template <typename Classify, typename PrefixXor>
  common::Status dropBlocksWith(const uint8_t* p, size_t& i, size_t n, size_t& keepFrom, Classify classify,
                                PrefixXor prefixXor);
  common::Status dropBlocksAvx2(const uint8_t* p, size_t& i, size_t n, size_t& keepFrom);
  common::Status dropBlocksAvx512(const uint8_t* p, size_t& i, size_t n, size_t& keepFrom);

  Scan scan_;
  std::vector<Frame> frames_;
  bool inString_ = false;
  bool stringIsKey_ = false;
  bool escaped_ = false;
  int hexLeft_ = 0;
  bool keyPlain_ = true;
  std::string key_;
  size_t skipDepth_ = 0;  // dropping until the list at this depth closes; 0 when passing on
  uint64_t offset_ = 0;   // bytes seen before the current piece
  bool failed_ = false;
};

}  // namespace app
