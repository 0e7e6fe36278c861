// The round trip every helper message target checks: decode one input as message M, run on it
// what each end runs on a decoded message (`judge`: its rules or acceptance checks), encode it
// again and read it back as the same message. A refusal of the content must be the reader's
// own error, never one of the protocol's cases (those are for sizes alone).
#pragma once

#include <string>
#include <string_view>

#include "fuzz/support/fuzz_target.h"
#include "helper-protocol/helper_json.h"

namespace fuzz {

template <typename M, typename Judge>
void check_message(std::string_view text, Judge&& judge) {
  using namespace helper_protocol;
  auto decoded = HelperJSON::decode<M>(text);
  if (!decoded.ok()) {
    if (decoded.error().protocolError() && text.size() <= HelperJSON::limit)
      fail("a protocol error for content: " + decoded.error().text());
    return;
  }
  judge(*decoded);
  // A number may take more characters when written again (1E2 is 100.0), so only a
  // re-encoding within the limit must read back.
  auto encoded = HelperJSON::encode(*decoded);
  if (!encoded.ok()) {
    if (!encoded.error().is(HelperProtocolError::messageTooLarge)) fail("cannot encode: " + encoded.error().text());
    return;
  }
  auto again = HelperJSON::decode<M>(*encoded);
  if (!again.ok()) fail("an encoded message does not decode: " + again.error().text());
  if (!(*again == *decoded)) fail("an encoded message decodes as another:\n" + *encoded);
}

}  // namespace fuzz
