// Opening beneath a folder's descriptor: what lies inside opens; a link anywhere on the way, or
// a way out of the folder, is refused with its own error number.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/folder_descriptors.h"
#include "support/scratch_dir.h"

namespace {
namespace platform_folder_descriptors_cases {

namespace fs = std::filesystem;

TEST(OpenBeneath, InsideOpensAndLinksOrWaysOutAreRefused) {
  test_support::ScratchDir dir;
  const std::string folder = dir.file("folder");
  fs::create_directories(folder + "/sub");
  dir.write("folder/sub/picture.png", "inside");
  dir.write("outside.png", "outside");
  fs::create_symlink(dir.file("outside.png"), folder + "/link.png");
  fs::create_symlink(folder + "/sub", folder + "/sublink");
  platform::UniqueFd root(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(root.valid());

  EXPECT_TRUE(platform::openBeneath(root.get(), "sub/picture.png", O_RDONLY).valid());
  struct Case {
    std::string path;
    int errnum;
  };
  const std::vector<Case> refused = {
      {"link.png", ELOOP},               // a final link, even one that leads back inside
      {"sublink/picture.png", ELOOP},    // a link on the way
      {"../outside.png", EXDEV},         // out through ".."
      {dir.file("outside.png"), EXDEV},  // an absolute path
      {"sub/missing.png", ENOENT},
  };
  for (const Case& c : refused) {
    errno = 0;
    const platform::UniqueFd fd = platform::openBeneath(root.get(), c.path, O_RDONLY);
    EXPECT_FALSE(fd.valid()) << c.path;
    EXPECT_EQ(errno, c.errnum) << c.path;
  }
}

}  // namespace platform_folder_descriptors_cases
}  // namespace
