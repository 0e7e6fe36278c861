/*
 * Identifies a source by a SHA-256 over a few stretches of it, and checks a source against an
 * identity recorded earlier. The stretches lie at the start, at the given volume starts and at the
 * end, sorted and merged before hashing. The check hashes the recorded stretches rather than
 * choosing new ones, so it needs no volume starts. Both ways go through digest_of, whose result
 * depends on the order of the stretches.
 */
#include "engine/sources/source_identity.h"

#include <algorithm>

#include "common/json.h"
#include "common/sha256.h"

namespace source {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

// The digest of the stretches, read one after another into one buffer.
Result<std::string> digest_of(const ReadAt& source, std::span<const IdentityStretch> stretches) {
  // The bytes run into one hash with no offsets or lengths between them, so a digest means
  // something only beside its list of stretches.
  common::Sha256 digest;
  std::vector<uint8_t> buffer(kIdentityStretchBytes);
  for (const IdentityStretch& s : stretches) {
    for (uint64_t done = 0; done < s.length;) {
      // A merged stretch can be longer than the buffer and is then read in several pieces; the
      // last piece may be shorter.
      const std::span<uint8_t> piece(buffer.data(), static_cast<size_t>(std::min(kIdentityStretchBytes, s.length - done)));
      TRY(source.read_exact_at(s.offset + done, piece));
      digest.update(piece.data(), piece.size());
      done += piece.size();
    }
  }
  return common::to_hex(digest.finish());
}

}  // namespace

Result<SourceIdentity> identify_source(const ReadAt& source, std::span<const uint64_t> volume_starts) {
  const uint64_t length = source.len();
  std::vector<IdentityStretch> wanted;
  const auto add = [&](uint64_t start) {
    // A start at or past the end is dropped, which also keeps the subtraction below from wrapping.
    // Starts beyond the limit are dropped too.
    if (start >= length || wanted.size() >= kIdentityStretchLimit) return;
    wanted.push_back({start, std::min(kIdentityStretchBytes, length - start)});
  };
  add(0);
  for (const uint64_t start : volume_starts) add(start);
  // A source no longer than one stretch is already covered whole by the one at 0.
  if (length > kIdentityStretchBytes) add(length - kIdentityStretchBytes);
  // The merge below compares each stretch with the last one kept only, so it relies on ascending
  // offsets.
  std::sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
  // Overlapping or touching stretches become one, so that each byte counts once.
  SourceIdentity out;
  for (const IdentityStretch& s : wanted) {
    if (!out.stretches.empty() && s.offset <= out.stretches.back().offset + out.stretches.back().length) {
      IdentityStretch& last = out.stretches.back();
      // The larger end wins, so a stretch lying inside the last one does not shorten it. Lengths
      // of 100 at offsets 0 and 60 would merge into one of 160 at 0.
      last.length = std::max(last.offset + last.length, s.offset + s.length) - last.offset;
    } else {
      out.stretches.push_back(s);
    }
  }
  out.sha256 = TRY(digest_of(source, out.stretches));
  return out;
}

Status check_source_identity(const ReadAt& source, const SourceIdentity& recorded, std::string_view document,
                             std::string_view source_path) {
  // A merged stretch may span several whole ones, never more than the limit's worth in all.
  uint64_t total = 0;
  // The recorded list is bounded before anything is read, so a document cannot demand more hashing
  // than the limit allows.
  bool bounded = !recorded.stretches.empty() && recorded.stretches.size() <= kIdentityStretchLimit;
  for (const IdentityStretch& s : recorded.stretches) {
    if (!bounded) break;
    bounded = s.length > 0 && s.length <= kIdentityStretchBytes * kIdentityStretchLimit &&
              !__builtin_add_overflow(total, s.length, &total) && total <= kIdentityStretchBytes * kIdentityStretchLimit;
  }
  if (!bounded)
    return Error(std::string(document) + " names its source by stretches that are no source identity",
                 ErrorKind::invalid_data);
  std::string found = "(stretches past its end)";
  const bool inside = std::all_of(recorded.stretches.begin(), recorded.stretches.end(), [&](const IdentityStretch& s) {
    // Subtracting avoids the overflow that offset plus length could cause, and the first test
    // keeps the subtraction from wrapping. With a length of 1,000, 200 bytes at offset 900 fail
    // because only 100 remain.
    return s.offset <= source.len() && s.length <= source.len() - s.offset;
  });
  // Stretches outside the source are not read; the mismatch message then carries the text above in
  // place of a digest. A failed read returns its own error instead of counting as a mismatch.
  if (inside) found = TRY(digest_of(source, recorded.stretches));
  if (found == recorded.sha256) return common::ok();
  return Error(std::string(document) + " was made from another source than " + json::lossy_utf8(source_path) +
                   ": SHA-256 " + json::lossy_utf8(recorded.sha256) + " of the stretches it names, " + found +
                   " on this source",
               ErrorKind::invalid_input);
}

}  // namespace source

JSON_RECORD_INSTANTIATE(source::IdentityStretch)
JSON_RECORD_INSTANTIATE(source::SourceIdentity)
