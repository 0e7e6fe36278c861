/*
 * Makes Ed25519 key pairs, signs and checks bytes with them, and prints a public key as C++
 * source, through OpenSSL's EVP calls. A new pair leaves as PEM texts plus the raw 32 bytes: the
 * private PEM is the form `sign` parses back, the raw bytes are the form `verify` and
 * `public_key_header` take. OpenSSL objects sit in unique_ptrs with their matching free function,
 * so an early return releases them.
 */
#include "common/signing.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>

namespace signing {

namespace {

using common::Error;

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct MdFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using BioPtr = std::unique_ptr<BIO, BioFree>;
using MdPtr = std::unique_ptr<EVP_MD_CTX, MdFree>;

// BIO_get_mem_data lends a pointer into the BIO's own buffer, so the text is copied out before the
// BIO is freed.
std::string bio_text(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

}  // namespace

common::Result<KeyPair> make_key_pair() {
  KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  if (!key) return Error("generating an Ed25519 key pair failed");
  KeyPair pair;
  BioPtr priv(BIO_new(BIO_s_mem()));
  BioPtr pub(BIO_new(BIO_s_mem()));
  if (!priv || !pub || PEM_write_bio_PrivateKey(priv.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
      PEM_write_bio_PUBKEY(pub.get(), key.get()) != 1)
    return Error("writing the Ed25519 key pair as PEM failed");
  pair.private_pem = bio_text(priv.get());
  pair.public_pem = bio_text(pub.get());
  // Goes in as the buffer's capacity and comes back as the count of bytes written, hence the
  // second check below.
  size_t length = pair.public_raw.size();
  if (EVP_PKEY_get_raw_public_key(key.get(), pair.public_raw.data(), &length) != 1 || length != pair.public_raw.size())
    return Error("reading the Ed25519 public key's raw bytes failed");
  return pair;
}

common::Result<Signature> sign(std::string_view private_pem, std::string_view bytes) {
  // The cap also keeps the size within int for the cast below; a negative length would make
  // OpenSSL look for a NUL instead.
  if (private_pem.size() > 64 * 1024) return Error("the private key file is larger than 64 KiB");
  BioPtr bio(BIO_new_mem_buf(private_pem.data(), static_cast<int>(private_pem.size())));
  KeyPtr key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
    return Error("the private key is not an Ed25519 key in PEM form");
  MdPtr ctx(EVP_MD_CTX_new());
  Signature signature{};
  size_t length = signature.size();
  // Ed25519 does its own hashing, so the digest is null and the whole message goes into one
  // EVP_DigestSign call.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), signature.data(), &length, reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size()) != 1 ||
      length != signature.size())
    return Error("signing with the Ed25519 key failed");
  return signature;
}

bool verify(const PublicKey& key_bytes, std::string_view bytes, std::string_view signature) {
  if (signature.size() != Signature().size()) return false;
  KeyPtr key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key_bytes.data(), key_bytes.size()));
  MdPtr ctx(EVP_MD_CTX_new());
  if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  // A failure can be 0 or negative, so only exactly 1 counts as valid.
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
}

std::string public_key_header(const PublicKey& key, std::string_view name) {
  std::string out =
      "// Made with this build tree's signing key pair; the private key never leaves the build tree.\n"
      "#pragma once\n\n#include <array>\n#include <cstdint>\n\ninline constexpr std::array<uint8_t, 32> ";
  out.append(name);
  out += " = {";
  for (size_t i = 0; i < key.size(); ++i) {
    char hex[8];
    // The longest piece, ", 0xff", is 6 characters and a NUL, within the 8 bytes.
    std::snprintf(hex, sizeof hex, "%s0x%02x", i == 0 ? "" : ", ", key[i]);
    out += hex;
  }
  out += "};\n";
  return out;
}

}  // namespace signing
