/*
 * Covers two guards around files: a cache of SHA-256 digests and a check that a path is closed to
 * everyone but root. The cache fills through digestOf, which takes an open descriptor, and answers
 * through kept, which takes only a file status. Its cases rewrite, replace and crowd out files,
 * and each answer must still match the bytes of the file asked about. The chain case builds a
 * folder below /run, breaks one condition at a time and repairs it before the next.
 */
#include "platform/digest_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/sha256.h"
#include "platform/protected_chain.h"
#include "platform/unique_fd.h"
#include "support/scratch_dir.h"

namespace {
namespace digest_cache_cases {

namespace fs = std::filesystem;

TEST(DigestCache, FollowsTheFileItsChangeTime) {
  test_support::ScratchDir dir;
  const std::string path = dir.write("f", "one");
  platform::DigestCache cache;
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY));
  EXPECT_EQ(cache.digestOf(fd.get()).value(), common::sha256_hex("one"));
  EXPECT_EQ(cache.digestOf(fd.get()).value(), common::sha256_hex("one"));
  // The descriptor stays open across the rewrite, so the same file now has other bytes. Both texts
  // are 3 bytes long, so the size cannot show the change.
  test_support::ScratchDir::write_at(path, "two");
  EXPECT_EQ(cache.digestOf(fd.get()).value(), common::sha256_hex("two"));
  platform::UniqueFd folder(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY));
  EXPECT_FALSE(cache.digestOf(folder.get()).ok());
}

// Past its capacity the oldest digests go; every answer stays the file's own.
TEST(DigestCache, KeepsManyFilesApartAndForgetsTheOldestPastItsCapacity) {
  test_support::ScratchDir dir;
  platform::DigestCache cache(3, std::chrono::seconds(0));
  std::vector<platform::UniqueFd> files;
  // At most three of the five digests can be held when the second round starts, so at least two
  // have to be worked out again, with the same answers.
  for (int i = 0; i < 5; ++i)
    files.emplace_back(::open(dir.write("f" + std::to_string(i), "bytes " + std::to_string(i)).c_str(), O_RDONLY));
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(cache.digestOf(files[i].get()).value(), common::sha256_hex("bytes " + std::to_string(i)));
  // Another file under the name: another identity.
  const std::string replacement = dir.write("new", "changed");
  // The rename puts another file under the name f4, while files[4] still holds the old one open. A
  // cache keyed by path would mix up the two.
  fs::rename(replacement, dir.path() / "f4");
  platform::UniqueFd replaced(::open((dir.path() / "f4").c_str(), O_RDONLY));
  EXPECT_EQ(cache.digestOf(replaced.get()).value(), common::sha256_hex("changed"));
  EXPECT_EQ(cache.digestOf(files[4].get()).value(), common::sha256_hex("bytes 4"));
}

// A kept digest is found from the file's status alone, and only under the identity it was kept
// under: a rewritten file, another file or a folder finds nothing.
TEST(DigestCache, FindsAKeptDigestByTheFilesStatus) {
  test_support::ScratchDir dir;
  const std::string path = dir.write("f", "one");
  platform::DigestCache cache(4, std::chrono::seconds(0));
  // lstat needs no open descriptor and does not follow a link, so the status is that of the name
  // itself.
  const auto status = [](const std::string& at) {
    struct stat s {};
    EXPECT_EQ(::lstat(at.c_str(), &s), 0);
    return s;
  };
  // Nothing is kept until digestOf has read the file once; kept does not work out a digest itself.
  EXPECT_EQ(cache.kept(status(path)), std::nullopt);
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY));
  ASSERT_TRUE(cache.digestOf(fd.get()).ok());
  EXPECT_EQ(cache.kept(status(path)), common::sha256_hex("one"));
  // The same bytes in another file find nothing: a digest is looked up by the file's identity, not
  // by its content.
  EXPECT_EQ(cache.kept(status(dir.write("g", "one"))), std::nullopt);
  EXPECT_EQ(cache.kept(status(dir.path().string())), std::nullopt);
  test_support::ScratchDir::write_at(path, "two");
  EXPECT_EQ(cache.kept(status(path)), std::nullopt);
}

// A chain below /run, which belongs to root and is writable by nobody else.
TEST(ProtectedChain, EveryFolderUpToTheRootBelongsToRootAndIsClosedToOthers) {
  if (::geteuid() != 0) GTEST_SKIP() << "the chain must be root-owned: run as root";
  std::string name = "/run/dovrin-chain-XXXXXX";
  ASSERT_NE(::mkdtemp(name.data()), nullptr);
  const fs::path root = name;
  // mkdtemp makes the folder with mode 0700; 0755 lets others read it but not write, which the
  // chain must accept.
  ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
  const fs::path file = root / "program";
  test_support::ScratchDir::write_at(file.string(), "bytes");
  ASSERT_EQ(::chmod(file.c_str(), 0755), 0);
  EXPECT_TRUE(platform::checkProtectedChain(file).ok());

  struct Case {
    const char* what;
    std::function<void()> spoil, mend;
  };
  const fs::path link = root / "link";
  fs::create_symlink(file, link);
  const Case cases[] = {
      {"group-writable file", [&] { ::chmod(file.c_str(), 0775); }, [&] { ::chmod(file.c_str(), 0755); }},
      {"others-writable folder", [&] { ::chmod(root.c_str(), 0757); }, [&] { ::chmod(root.c_str(), 0755); }},
      {"a file of another user", [&] { (void)::chown(file.c_str(), 1000, 0); },
       [&] { (void)::chown(file.c_str(), 0, 0); }},
  };
  // Each case starts from a good chain and breaks one thing, so a refusal can only come from that
  // thing. A mend left out would let the later cases pass for the wrong reason.
  for (const Case& c : cases) {
    c.spoil();
    EXPECT_FALSE(platform::checkProtectedChain(file).ok()) << c.what;
    c.mend();
  }
  // The chain is good again, so the refusals below come from the path itself: a link although its
  // target passes, a relative path and a missing file.
  EXPECT_TRUE(platform::checkProtectedChain(file).ok());
  EXPECT_FALSE(platform::checkProtectedChain(link).ok());
  EXPECT_FALSE(platform::checkProtectedChain("run/program").ok());
  EXPECT_FALSE(platform::checkProtectedChain(root / "missing").ok());
  fs::remove_all(root);
}

}  // namespace digest_cache_cases
}  // namespace
