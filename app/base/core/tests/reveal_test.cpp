// The folder a reveal opens for a path.
#include <gtest/gtest.h>

#include "app/base/design/reveal.h"

namespace app_test {
namespace {
namespace reveal_cases {

TEST(RevealTest, OpensTheFolderThatHoldsThePath) {
  struct Case {
    const char* item;
    const char* folder;
  };
  const Case cases[] = {
      {"/work/out/Reelkeep 1/clip.braw", "/work/out/Reelkeep 1"},
      {"/work/out/Reelkeep 1/", "/work/out"},
      {"/work/out/Reelkeep 1", "/work/out"},
      {"/clip.braw", "/"},
      {"/", "/"},
      {"clip.braw", "clip.braw"},
      {"", "."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::revealedFolder(c.item), std::filesystem::path(c.folder)) << c.item;
  }
}

}  // namespace reveal_cases
}  // namespace
}  // namespace app_test
