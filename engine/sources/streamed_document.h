// Reading a document the engine reads back (a checkpoint, its extension's progress) as a
// stream: through a small buffer into the record it becomes, never whole as text or as a tree.
// The file is opened by the rules of file_bytes.h first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/json_stream.h"
#include "common/result.h"

namespace source {

// Reads the whole of an open document: `read_value` takes the document's value from the reader
// (which holds a buffer of `buffer_bytes` and nothing else that grows with the document), after
// which only white space may follow. The file is read from the descriptor's position, at most
// `length` bytes (its size when it was opened). A failed read is returned as the system's error
// alone, ahead of whatever fault the cut text then showed; otherwise the first fault of the
// text, with the messages json::parse and the declared records give. With `sha256_hex`,
// receives the digest of every byte read, which on success is the whole document: the digest of
// the very bytes that were checked.
common::Status read_streamed_document(int fd, uint64_t length, size_t buffer_bytes,
                                      const std::function<common::Status(json::StreamReader&)>& read_value,
                                      std::string* sha256_hex = nullptr);

}  // namespace source
