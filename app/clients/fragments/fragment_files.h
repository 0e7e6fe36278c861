// The file work behind the fragment selection: where a scan's fragments live, reading and
// checking catalog.json with every preview and thumbnail it names, and keeping the user's
// choice in the folder selection/ as selection.json beside frozen copies named by their SHA-256,
// so that a later preparation run cannot change what was chosen.
//
// Every file is opened once, relative to the descriptor of its folder, without following a
// link and without waiting on a FIFO, and the descriptor that was checked is the one hashed or
// copied: a file swapped between a check and a read is never taken. Digests may come from a
// DigestCache kept under each file's identity, so that reading a catalog again after every
// group preparation publishes hashes only what changed; a file whose digest is kept is told by
// its status (taken without following a link), the same identity, and is not opened.
//
// Stateless apart from the cache; blocks on the disk: call it on a worker.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/fragments/fragment_catalog.h"
#include "common/result.h"

namespace platform {
class DigestCache;
}

namespace app {

template <typename T>
using FragmentResult = common::Result<T, FragmentFailure>;

// The catalog last read and checked, kept under catalog.json's identity (device, inode, size,
// modification and change times) with the scan and disk it was checked for, so that reading an
// unchanged catalog again costs one look at the file instead of reading, decoding and checking
// it. As with DigestCache, only a file whose last change lay at least two seconds before it was
// read is kept: file times move in coarse steps, and a later change must give it other times.
// Thread-safe.
class KeptCatalog {
 public:
  // `settled`: how long before it was read catalog.json must have last changed to be kept
  // (tests of the keeping itself pass 0).
  explicit KeptCatalog(std::chrono::seconds settled = std::chrono::seconds(2)) : settled_(settled) {}

  // The kept catalog when `status` (taken without following a final link) is the identity it was
  // kept under and it was checked for this scan and disk; nothing otherwise.
  std::optional<FragmentCatalog> find(const struct stat& status, std::string_view scanID,
                                      std::string_view sourceIdentity) const;
  // Keeps `catalog`, read between `before` and `after` (both without following a final link),
  // unless the two differ, are not a regular file's, or the file changed too recently.
  void keep(const struct stat& before, const struct stat& after, std::string_view scanID,
            std::string_view sourceIdentity, const FragmentCatalog& catalog);

 private:
  struct Kept;
  std::chrono::seconds settled_;
  mutable std::mutex mutex_;
  std::shared_ptr<const Kept> kept_;
};

struct FragmentFiles {
  // catalog.json and selection.json are refused above this size.
  static constexpr uint64_t maxDocumentBytes = 8'388'608;
  // A preview or thumbnail holds 1 to this many bytes.
  static constexpr uint64_t maxAssetBytes = 4'294'967'296;
  static constexpr const char* catalogName = "catalog.json";
  static constexpr const char* selectionFolder = "selection";
  static constexpr const char* selectionName = "selection.json";

  // userDataFolder()/Fragments/<scan id in lower case> ($XDG_DATA_HOME/Dovrin, ~/.local/share in
  // place of an unset or relative $XDG_DATA_HOME). Nothing is created or looked at.
  static std::filesystem::path catalogRoot(std::string_view scanID);

  // Whether anything (a link included) stands at root/catalog.json.
  static bool catalogPresent(const std::filesystem::path& root);

  // The validated catalog of `directory` for the scan and disk, holding only the fragments that
  // last at least one second, after every kept preview and then thumbnail passed verifyAsset.
  // With `kept`, an unchanged catalog.json is taken from it, and one read is kept there.
  // A catalog.json that is a link, not a regular file or larger than maxDocumentBytes, or that
  // fails validation, is invalidCatalog; decoding and file errors are passed on as causes.
  static FragmentResult<FragmentCatalog> readCatalog(const std::filesystem::path& directory, std::string_view scanID,
                                                     std::string_view sourceIdentity,
                                                     platform::DigestCache* digests = nullptr,
                                                     KeptCatalog* kept = nullptr);

  // Whether root/name is a regular file (no link) of 1 to maxAssetBytes bytes whose SHA-256 is
  // `sha256`; `name` must be a plain name. A missing file, a link, another kind of file, a wrong
  // size or digest is invalidAsset; other file errors are passed on.
  static FragmentResult<void> verifyAsset(std::string_view name, std::string_view sha256,
                                          const std::filesystem::path& root, platform::DigestCache* digests = nullptr);
  // The same inside the open folder `rootFd`.
  static FragmentResult<void> verifyAssetAt(int rootFd, std::string_view name, std::string_view sha256,
                                            platform::DigestCache* digests = nullptr);

  // root/selection/selection.json validated for the scan and disk, or nothing when no such file
  // (nor the folder) exists. A link, another kind of file or one above maxDocumentBytes is
  // invalidCatalog; decoding and file errors are passed on.
  static FragmentResult<std::optional<FrozenSelection>> loadSelection(const std::filesystem::path& root,
                                                                      std::string_view scanID,
                                                                      std::string_view sourceIdentity);

  // Freezes a fragment of `catalog` found in `root`: its plan is read and checked through the
  // plan reader, selection/ is made (0700) and the plan, preview and thumbnail are copied into
  // it under their digests (a copy already there with the right digest is kept). Each copy is
  // written under a hidden name, checked against its digest, flushed to the device and only then
  // renamed into place; the folder is flushed after the renames. Returns the fragment naming its
  // frozen copies. Copies finished before a later failure stay until a save removes them.
  static FragmentResult<RecoveryFragment> freeze(const RecoveryFragment& fragment, const FragmentCatalog& catalog,
                                                 const std::filesystem::path& root,
                                                 platform::DigestCache* digests = nullptr);
  // The same for each of `fragments` in order, with each one's outcome at its place, as freeze
  // of each in turn gives; their plans are read on several cores at once, and the copies of many
  // fragments are flushed together (a copy that two of them share is written once).
  static std::vector<FragmentResult<RecoveryFragment>> freezeAll(const std::vector<RecoveryFragment>& fragments,
                                                                 const FragmentCatalog& catalog,
                                                                 const std::filesystem::path& root,
                                                                 platform::DigestCache* digests = nullptr);

  // Writes `selection` as root/selection/selection.json (made 0700 when missing), atomically,
  // then removes every frozen copy of the selection folder (a name of the form
  // "<64 hex>.plan.json|.mp4|.jpg") that no fragment of it names and that is not in `alsoKeep`
  // (the copies of freezes still running); other names stay.
  static FragmentResult<void> save(const FrozenSelection& selection, const std::filesystem::path& root,
                                   const std::set<std::string>& alsoKeep = {});
  // The names of the frozen copies of `fragment` (its plan, preview and thumbnail digests).
  static std::set<std::string> frozenCopyNames(const RecoveryFragment& fragment);

  // Whether `selection` can be exported now: at least one fragment, each with its frozen plan
  // in root/selection passing the plan reader for the selection's scan.
  static bool ready(const FrozenSelection& selection, const std::filesystem::path& root);

  // Whether `name` has the form of a frozen copy's name.
  static bool isFrozenCopyName(std::string_view name);
};

}  // namespace app
