/*
 * Reads a clip's index as a stream into a small view. The nested readers follow the document's
 * shape, from index to tables, tracks and samples, and share one StreamReader, so each must
 * consume exactly its own value. Tracks update the view as they end, and it is returned only if
 * the whole read succeeds.
 */
#include "app/records/engine/clip_index.h"

#include <array>

namespace app {

namespace {

using common::Status;
using json::StreamReader;

// One record of the index: its keys in order, each required; `read(k)` consumes member k.
template <size_t N, typename Read>
Status readMembers(StreamReader& in, std::string_view name, const std::array<std::string_view, N>& keys, Read read) {
  bool seen[N] = {};
  const json::detail::RecordRules rules{name, N, false, false, &lowerCamelCaseKey, true};
  return json::detail::read_record_members(
      in, rules, [&](size_t k) { return keys[k]; },
      [&](std::string_view key, size_t) {
        for (size_t k = 0; k < N; ++k)
          if (keys[k] == key) return k;
        // N, one past the last member, stands for a key that is not in the list.
        return N;
      },
      [](size_t) { return true; }, read, seen);
}

common::Result<uint64_t> readUnsigned(StreamReader& in) {
  uint64_t value = 0;
  // Plain unsigned numbers take the short way; anything else goes through the general scalar,
  // which converts it or gives the error.
  if (in.take_unsigned(value, UINT64_MAX)) return value;
  const json::Value scalar = TRY(json::read_scalar(in, "u64"));
  return json::to_u64(scalar);
}

Status readSample(StreamReader& in, ClipIndexSample& sample) {
  return readMembers<2>(in, "Sample", {"offset", "size"}, [&](size_t k) -> Status {
    (k == 0 ? sample.offset : sample.size) = TRY(readUnsigned(in));
    return common::ok();
  });
}

Status readTrack(StreamReader& in, ClipIndexView& view) {
  bool braw = false;
  // Held back until the track ends, because "samples" may come before "isBrawVideo".
  std::optional<ClipIndexSample> first;
  TRY(readMembers<2>(in, "Track", {"isBrawVideo", "samples"}, [&](size_t k) -> Status {
    if (k == 0) {
      if (in.take_boolean(braw)) return common::ok();
      const json::Value scalar = TRY(json::read_scalar(in, "a boolean"));
      braw = TRY(json::to_bool(scalar));
      return common::ok();
    }
    return json::read_list(in, [&](uint64_t index) -> Status {
      ClipIndexSample sample;
      TRY(readSample(in, sample));
      if (index == 0) first = sample;
      return common::ok();
    });
  }));
  // Only the first BRAW track sets the sample: if it has none and a second one has some, the count
  // is 2 and the sample stays empty.
  if (braw && ++view.brawVideoTracks == 1) view.firstBrawSample = first;
  return common::ok();
}

}  // namespace

DocumentFilter::Value ClipIndexFilter::valueOf(std::string_view key) {
  if (key == "samples") return Value::firstOnly;
  if (key == "sampleTables" || key == "tracks") return Value::kept;
  return Value::emptied;
}

common::Result<ClipIndexView> readClipIndex(json::ByteSource& bytes) {
  StreamReader in(bytes);
  ClipIndexView view;
  Status status = readMembers<2>(in, "Index", {"schemaVersion", "sampleTables"}, [&](size_t k) -> Status {
    if (k == 0) {
      const json::Value scalar = TRY(json::read_scalar(in, "i64"));
      view.schemaVersion = TRY(json::to_i64(scalar));
      return common::ok();
    }
    return readMembers<1>(in, "Tables", {"tracks"},
                          [&](size_t) { return json::read_list(in, [&](uint64_t) { return readTrack(in, view); }); });
  });
  // The end is checked only after a good read, so an earlier error is the one reported.
  if (status.ok()) status = in.finish();
  if (!status.ok()) return detail::decodingFailure(std::move(status).error(), "Index");
  return view;
}

}  // namespace app
