// The JSON coding of every message that crosses the helper's socket.
//
// encode: the compact text (no white space, no final line feed, keys in declaration order),
// refused with messageTooLarge above 65,536 bytes; a NaN or infinite number is the writer's
// error (the helper then answers with the empty reply).
// decode: 65,537 bytes or more are refused with messageTooLarge before a byte is parsed;
// anything else the reader refuses (the empty buffer, bad syntax, invalid UTF-8, deep nesting,
// a missing or mistyped member, an integer out of range) is the reader's error, passed on
// unchanged. Both are stateless and may run on any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "helper-protocol/constants.h"
#include "helper-protocol/message.h"
#include "helper-protocol/protocol_error.h"

namespace helper_protocol::HelperJSON {

inline constexpr size_t limit = static_cast<size_t>(DovrinHelperConstants::maximumMessageBytes);

template <Message M>
Outcome<std::string> encode(const M& message) {
  coding::CompactWriter w(1024);
  coding::write(w, message, limit);
  TRY(w.status());
  if (w.over(limit)) return HelperProtocolError::messageTooLarge;
  return w.take();
}

// The helper's reply bytes: the encoded message, or the empty reply when it cannot be encoded
// (over the limit, or a number that cannot be written); the application's decoding then fails.
template <Message M>
std::string encodeReply(const M& message) {
  auto encoded = encode(message);
  return encoded.ok() ? std::move(encoded).value() : std::string();
}

// Decodes one message from `data` after the size check; the reader needs no more memory than
// the message it builds and a buffer the size of `data`.
Checked checkDecodableSize(std::string_view data);
common::Status decodeInto(std::string_view data, const std::function<common::Status(json::StreamReader&)>& read);

template <Message M>
Outcome<M> decode(std::string_view data) {
  TRY(checkDecodableSize(data));
  M message{};
  TRY(decodeInto(data, [&](json::StreamReader& in) { return coding::read(in, message); }));
  return message;
}

}  // namespace helper_protocol::HelperJSON
