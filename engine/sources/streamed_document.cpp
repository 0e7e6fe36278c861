/*
 * Pulls a document's bytes from a descriptor through an optional hashing layer into a JSON reader,
 * so parsing and digest share one pass.
 */
#include "engine/sources/streamed_document.h"

#include "common/sha256.h"
#include "engine/sources/file_bytes.h"

namespace source {

namespace {

// Passes the bytes of another source on unchanged, hashing them as they go.
class HashedBytes final : public json::ByteSource {
 public:
  explicit HashedBytes(json::ByteSource& inner) : inner_(inner) {}
  common::Result<size_t> read(std::span<uint8_t> buffer) override {
    const size_t got = TRY(inner_.read(buffer));
    // Only the `got` bytes just delivered are hashed, since the rest of the buffer may hold older
    // data.
    hash_.update(buffer.data(), got);
    return got;
  }
  std::string finish_hex() { return common::to_hex(hash_.finish()); }

 private:
  json::ByteSource& inner_;
  common::Sha256 hash_;
};

}  // namespace

common::Status read_streamed_document(int fd, uint64_t length, size_t buffer_bytes,
                                      const std::function<common::Status(json::StreamReader&)>& read_value,
                                      std::string* sha256_hex) {
  DocumentBytes bytes(fd, length);
  HashedBytes hashed(bytes);
  // The cast gives both arms a common type; without a digest wanted, the reader bypasses the
  // hashing.
  json::StreamReader in(sha256_hex ? static_cast<json::ByteSource&>(hashed) : bytes, buffer_bytes);
  common::Status read = read_value(in);
  // Must precede finish_hex, so that trailing white space is in the digest too.
  if (read) read = in.finish();
  if (bytes.failure()) return *bytes.failure();
  TRY(read);
  // Reached only on success; a failure leaves the caller's string untouched.
  if (sha256_hex) *sha256_hex = hashed.finish_hex();
  return common::ok();
}

}  // namespace source
