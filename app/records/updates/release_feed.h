// The update feed: a small JSON object naming the newest release, signed with Ed25519 in a
// detached file beside it (the feed's address + ".sig", the 64 raw signature bytes).
//
//   {"version": "1.4", "build": "1.4.0.212", "archive": "https://…/reelkeep_1.4_amd64.deb",
//    "file_name": "reelkeep_1.4_amd64.deb", "length": 48213504, "sha256": "<64 hex digits>"}
//
// Decoding is strict (these members, each once, nothing else) and happens only after the
// signature over the feed's exact bytes has been verified.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/result.h"
#include "common/sha256.h"
#include "common/signing.h"

namespace app {

struct ReleaseFeed {
  static constexpr uint64_t maximumArchiveLength = uint64_t(4) << 30;

  QString version;  // shown to the user
  QString build;    // dot-separated numbers, compared with this build's
  QUrl archive;     // https
  QString fileName; // one plain path component
  uint64_t length = 0;
  common::Sha256Digest sha256{};
};

// The feed in `bytes`; an error names what is wrong.
common::Result<ReleaseFeed> decodeReleaseFeed(std::string_view bytes);

// Whether `signature` (the detached file's bytes) is `key`'s signature of `feed`.
bool feedSignedBy(const signing::PublicKey& key, std::string_view feed, std::string_view signature);

// The 32 key bytes of a base64 key as the bundle's information holds it.
std::optional<signing::PublicKey> publicKeyFromBase64(const QString& text);

// Dot-separated numbers compared one by one, a missing one counting as 0; none when either is
// not such a list.
std::optional<int> compareBuilds(const QString& left, const QString& right);

// One plain path component a download may take: not empty, no "/", no NUL or control
// character, not hidden (no leading "."), at most 255 bytes.
bool isPlainFileName(const QString& name);

}  // namespace app
