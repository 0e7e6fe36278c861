// Ed25519 keys and signatures over OpenSSL's libcrypto: the SDK framework's manifest (the
// vendor's public key is 32 raw bytes compiled into the validators; the private key is a PEM
// file that stays in the build tree that made it) and the application's update feed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace signing {

using PublicKey = std::array<uint8_t, 32>;
using Signature = std::array<uint8_t, 64>;

struct KeyPair {
  std::string private_pem;  // PKCS#8
  std::string public_pem;   // SubjectPublicKeyInfo
  PublicKey public_raw{};
};

common::Result<KeyPair> make_key_pair();

// Signs `bytes` with the PEM private key.
common::Result<Signature> sign(std::string_view private_pem, std::string_view bytes);

// True only when `signature` is the key's valid Ed25519 signature of `bytes`.
bool verify(const PublicKey& key, std::string_view bytes, std::string_view signature);

// A C++ header declaring `name` as the key's 32 bytes (inline constexpr std::array).
std::string public_key_header(const PublicKey& key, std::string_view name);

}  // namespace signing
