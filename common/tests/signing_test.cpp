/*
 * Signs a short text with a fresh key pair, then checks that verification accepts exactly that
 * combination of key, bytes and signature. Each refused case changes one of the three and keeps
 * the other two, so a wrong acceptance points at the input that was ignored.
 */
#include "common/signing.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace signing_cases {

TEST(Signing, OnlyTheKeysSignatureOfTheseBytesVerifies) {
  const auto pair = signing::make_key_pair();
  ASSERT_TRUE(pair.ok()) << pair.error().text();
  const std::string bytes = "<feed><item version=\"2\"/></feed>";
  const auto signature = signing::sign(pair->private_pem, bytes);
  ASSERT_TRUE(signature.ok()) << signature.error().text();
  // Built with an explicit size because a signature is raw binary and may contain zero bytes.
  const std::string text(reinterpret_cast<const char*>(signature->data()), signature->size());
  EXPECT_TRUE(signing::verify(pair->public_raw, bytes, text));

  std::string flipped = text;
  // Flips one bit and keeps the length, so a length check alone cannot refuse it.
  flipped[10] = static_cast<char>(flipped[10] ^ 1);
  const auto other = signing::make_key_pair().value();
  struct Case {
    const char* what;
    signing::PublicKey key;
    std::string bytes, signature;
  };
  const Case refused[] = {
      {"other bytes", pair->public_raw, bytes + " ", text},
      {"a changed signature", pair->public_raw, bytes, flipped},
      {"another key", other.public_raw, bytes, text},
      {"a short signature", pair->public_raw, bytes, text.substr(0, 63)},
      {"a long signature", pair->public_raw, bytes, text + "x"},
      {"no signature", pair->public_raw, bytes, ""},
      {"a zero key", signing::PublicKey{}, bytes, text},
  };
  for (const Case& c : refused) EXPECT_FALSE(signing::verify(c.key, c.bytes, c.signature)) << c.what;
  EXPECT_FALSE(signing::sign("not a key", bytes).ok());
}

}  // namespace signing_cases
}  // namespace
