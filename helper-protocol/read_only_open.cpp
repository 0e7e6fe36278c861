/*
 * Builds and checks the messages of the read-only open check, and converts the engine's read
 * stability record. A request is validated field by field with the shared value rules; the reply
 * is then held against that request, and the first broken rule is reported by number. The engine's
 * record is decoded through a private struct with its own keys and copied into the protocol's
 * form.
 */
#include "helper-protocol/read_only_open.h"

#include "helper-protocol/helper_json.h"
#include "helper-protocol/value_rules.h"

namespace helper_protocol {

HelperReadOnlyOpenRequest HelperReadOnlyOpenRequest::make(std::string physicalDeviceIdentitySha256,
                                                          uint64_t expectedSizeBytes,
                                                          uint64_t expectedLogicalSectorSizeBytes,
                                                          bool acknowledgeVolumesUnmounted) {
  // Filled by position, so this must follow the declaration order of the fields. The two sizes
  // have the same type, and swapping them would still compile.
  return {1, std::move(physicalDeviceIdentitySha256), expectedSizeBytes, expectedLogicalSectorSizeBytes,
          acknowledgeVolumesUnmounted};
}

Checked HelperReadOnlyOpenRequest::validate() const {
  // Each TRY returns at the first failure, so later rules are not looked at.
  TRY(require(schemaRule(schemaVersion)));
  TRY(require(identityRule(physicalDeviceIdentitySha256)));
  TRY(require(geometryRule(expectedSizeBytes, expectedLogicalSectorSizeBytes)));
  return require(acknowledgeVolumesUnmounted);
}

HelperReadOnlyOpenResponse HelperReadOnlyOpenResponse::make(std::string status, std::string identity,
                                                            std::optional<std::string> resolvedDeviceIdentifier,
                                                            std::optional<uint64_t> sizeBytes,
                                                            std::optional<uint64_t> logicalSectorSizeBytes,
                                                            bool readOnlyOpenVerified,
                                                            std::optional<std::string> errorCode) {
  HelperReadOnlyOpenResponse r;
  r.status = std::move(status);
  r.physicalDeviceIdentitySha256 = std::move(identity);
  r.resolvedDeviceIdentifier = std::move(resolvedDeviceIdentifier);
  r.sizeBytes = sizeBytes;
  r.logicalSectorSizeBytes = logicalSectorSizeBytes;
  r.readOnlyOpenVerified = readOnlyOpenVerified;
  r.errorCode = std::move(errorCode);
  return r;
}

// Against a request with the same identity, this reply breaks rule 3 first, because it has no
// size; with another identity it breaks rule 2.
HelperReadOnlyOpenResponse HelperReadOnlyOpenResponse::refusal(std::string identity) {
  return make(std::string(readOnlyOpenRefusedStatus), std::move(identity), std::nullopt, std::nullopt, std::nullopt,
              false, std::string(readOnlyOpenRefusedCode));
}

std::optional<int> readOnlyOpenReplyBrokenRule(const HelperReadOnlyOpenRequest& request,
                                               const HelperReadOnlyOpenResponse& reply) {
  // The position in this array is the rule number callers see, so a new rule in the middle
  // renumbers those after it. All entries are computed before any is judged, which is why each
  // optional is tested in the same entry that reads it. A reply with status "refused" and a size
  // of 900 where 1000 was expected gives 3, not 5.
  const bool rules[] = {
      reply.schemaVersion == 1,
      reply.physicalDeviceIdentitySha256 == request.physicalDeviceIdentitySha256,
      reply.sizeBytes && *reply.sizeBytes == request.expectedSizeBytes,
      reply.logicalSectorSizeBytes && *reply.logicalSectorSizeBytes == request.expectedLogicalSectorSizeBytes,
      reply.status == readOnlyOpenVerifiedStatus,
      reply.readOnlyOpenVerified,
      reply.mediaBytesRead == 0,
      !reply.sourceWritesPerformed,
      !reply.errorCode,
  };
  // The bound must equal the number of entries above; index 0 is reported as rule 1.
  for (int k = 0; k < 9; ++k)
    if (!rules[k]) return k + 1;
  return std::nullopt;
}

namespace {

// The engine writes the same five numbers under its own snake_case keys.
struct EngineReadStability {
  int64_t schema_version = 0;
  uint64_t stretches = 0;
  uint64_t bytes_read_twice = 0;
  uint64_t blocks_compared = 0;
  uint64_t blocks_differing = 0;
  static constexpr std::string_view messageName = "ReadStability";
  // The quoted keys are what is matched in the JSON; the member names may change without affecting
  // the format.
  static constexpr auto wireFields() {
    using M = EngineReadStability;
    return std::tuple{field("schema_version", &M::schema_version), field("stretches", &M::stretches),
                      field("bytes_read_twice", &M::bytes_read_twice), field("blocks_compared", &M::blocks_compared),
                      field("blocks_differing", &M::blocks_differing)};
  }
};

}  // namespace

Outcome<HelperReadStability> decodeEngineReadStability(std::string_view json) {
  // A decoder failure is returned from here as it is, so no half-filled record gets out.
  const auto e = TRY(HelperJSON::decode<EngineReadStability>(json));
  // Copied by position, so both structs must keep their fields in the same order. The schema
  // version is taken over as read, not set to 1, so that isValid can still judge it.
  return HelperReadStability{e.schema_version, e.stretches, e.bytes_read_twice, e.blocks_compared,
                             e.blocks_differing};
}

}  // namespace helper_protocol
