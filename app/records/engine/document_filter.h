// Passes a long engine document on as it arrives, without what its reader never keeps, so that a
// document that grows with the media (hundreds of megabytes, nearly all of it lists that the
// application does not read) is read at about the speed of the disk or the pipe rather than at
// the speed of the strict reader, and the reader is handed little enough to bound.
//
// Which values are dropped is the key rule's: a list or object that is the value of a key the rule
// empties is passed on empty; a list whose key the rule marks firstOnly keeps its first element.
// Scalars always pass. Keys are judged as the readers match them (converted from snake_case, as in
// engine_document.h), whatever their depth; a key holding an escape or longer than any a rule
// knows keeps its value whole. What is dropped is scanned, and the scan still refuses what is no
// JSON: brackets that do not pair, nesting deeper than the reader's, a string with a control
// character or a bad escape (its numbers and commas are not checked: only their absence reaches
// the reader). A reader that reads only values the rule keeps gives of what the filter passes on
// the record it gives of the whole document, whenever it accepts the whole document.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/engine/engine_document.h"

namespace app {

class DocumentFilter {
 public:
  // What becomes of the value of an object's key.
  enum class Value : uint8_t { kept, emptied, firstOnly };
  // Judges a key in lowerCamelCase.
  using KeyRule = Value (*)(std::string_view key);

  explicit DocumentFilter(KeyRule rule);
  // Appends what the reader needs of `bytes` to `kept`; after a fault it takes nothing more.
  common::Status pass(std::string_view bytes, std::string& kept);

 private:
  struct Frame {
    bool object = false;
    bool expectKey = false;  // an object's next string is a key
    Value value = Value::kept;
    bool samples = false;  // a firstOnly list, still on its first element
  };
  common::Status fault(std::string_view what, size_t at);
  Value valueOf(std::string_view key, bool plain) const;

  KeyRule rule_;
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

// What a filter passes on of another stream, for the streaming reader: at most `limit` bytes of
// it, so that a document whose kept part alone is larger than its reader should hold is refused
// ("{what} holds more than {limit} bytes that are kept") before it is held. The source's and the
// filter's failures are passed on unchanged. The source is read in pieces of kPieceBytes.
class FilteredBytes final : public json::ByteSource {
 public:
  static constexpr size_t kPieceBytes = 1'048'576;
  FilteredBytes(json::ByteSource& source, DocumentFilter& filter, uint64_t limit, std::string_view what);
  common::Result<size_t> read(std::span<uint8_t> buffer) override;

 private:
  json::ByteSource& source_;
  DocumentFilter& filter_;
  const uint64_t limit_;
  const std::string_view what_;
  std::vector<uint8_t> piece_;
  std::string kept_;
  size_t at_ = 0;
  uint64_t passed_ = 0;
};

}  // namespace app
