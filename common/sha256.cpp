#include "common/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "common/json.h"

namespace common {

namespace {

// The algorithm looked up once: EVP_sha256() is looked up in the provider's tables at every
// initialisation, under a lock that every thread takes, and a scan hashes a few small pieces for
// each of millions of candidates on several threads. Kept for the process's life.
const EVP_MD* sha256_algorithm() {
  static const EVP_MD* const algorithm = [] {
    const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return fetched ? fetched : EVP_sha256();
  }();
  return algorithm;
}

// One context per thread for the one-shot digests, instead of one allocated and freed for each.
struct ThreadContext {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~ThreadContext() { EVP_MD_CTX_free(ctx); }
};

}  // namespace

struct Sha256::Impl {
  EVP_MD_CTX* ctx = nullptr;
  ~Impl() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {
  impl_->ctx = EVP_MD_CTX_new();
  if (!impl_->ctx || EVP_DigestInit_ex2(impl_->ctx, sha256_algorithm(), nullptr) != 1)
    throw std::runtime_error("cannot initialise SHA-256");
}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(const void* data, size_t size) {
  if (size) EVP_DigestUpdate(impl_->ctx, data, size);
}

Sha256Digest Sha256::finish() {
  Sha256Digest out{};
  unsigned int len = 0;
  EVP_DigestFinal_ex(impl_->ctx, out.data(), &len);
  return out;
}

Sha256Digest sha256(const void* data, size_t size) {
  thread_local ThreadContext context;
  EVP_MD_CTX* ctx = context.ctx;
  if (!ctx || EVP_DigestInit_ex2(ctx, sha256_algorithm(), nullptr) != 1) {
    Sha256 h;  // throws as a context of its own would
    h.update(data, size);
    return h.finish();
  }
  if (size) EVP_DigestUpdate(ctx, data, size);
  Sha256Digest out{};
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx, out.data(), &len);
  return out;
}

std::string to_hex(const Sha256Digest& digest) { return json::hex(digest.data(), digest.size()); }

std::string sha256_hex(std::string_view bytes) { return to_hex(sha256(bytes)); }

}  // namespace common
