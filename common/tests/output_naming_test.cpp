#include "common/output_naming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace output_naming_cases {

TEST(OutputNaming, EveryComponentStaysOneLevelInsideTheRoot) {
  struct Case {
    std::string name, sanitized;
  };
  const std::vector<Case> components = {
      {"A001.MOV", "A001.MOV"},     {"a/b", "a_b"},         {"C:\\CLIP", "C__CLIP"},
      {std::string("a\0b", 3), "a_b"}, {"", "_"},            {".", "_"},
      {"..", "_"},                  {"...", "..."},         {"..x", "..x"},
      {"\t", "_"},                 {"   ", "   "},         {"Reïs 01.mov", "Reïs 01.mov"},
      {"clip 🎬.mov", "clip 🎬.mov"}, {".hidden", ".hidden"}, {"/", "_"},
      // A slash written into a catalogued path, and control characters of every range.
      {"DC\u2215M", "DC_M"},         {"a\x1b[31mb\r\n\x7f\u0085c", "a_[31mb____c"},
      {"\u00a0\u00c2", "\u00a0\u00c2"},
  };
  for (const Case& c : components) EXPECT_EQ(file_catalog::sanitize_component(c.name), c.sanitized) << c.name;

  // Names too long for the destination are cut at a character boundary; a taken name carries
  // the file id before its extension, within the same limit.
  struct Fitted {
    std::string name;
    bool taken;
    std::string fitted;
  };
  const std::string e_acute = "\u00e9";  // two bytes
  const std::vector<Fitted> fitted = {
      {"A001.MOV", false, "A001.MOV"},
      {"A001.MOV", true, "A001 (file 7).MOV"},
      {".hidden", true, ".hidden (file 7)"},
      {"noext", true, "noext (file 7)"},
      {std::string(300, 'a') + ".mov", false, std::string(251, 'a') + ".mov"},
      {std::string(300, 'a') + ".mov", true, std::string(242, 'a') + " (file 7).mov"},
      {"x" + [&] { std::string s; for (int k = 0; k < 200; ++k) s += e_acute; return s; }(), false,
       "x" + [&] { std::string s; for (int k = 0; k < 127; ++k) s += e_acute; return s; }()},
  };
  for (const Fitted& c : fitted) {
    const std::string got = file_catalog::fitted_file_name(c.name, 7, c.taken);
    EXPECT_EQ(got, c.fitted) << c.name.size();
    EXPECT_LE(got.size(), 255u);
  }
  // A folder's distinct name: the number after the whole name, dots included, within the limit.
  EXPECT_EQ(file_catalog::fitted_folder_name("DC_M", 3), "DC_M (folder 3)");
  EXPECT_EQ(file_catalog::fitted_folder_name("100.MEDIA", 12), "100.MEDIA (folder 12)");
  const std::string long_folder = file_catalog::fitted_folder_name("x" + std::string(300, 'e'), 4);
  EXPECT_EQ(long_folder, "x" + std::string(243, 'e') + " (folder 4)");
  const std::string accented = [&] { std::string s; for (int k = 0; k < 200; ++k) s += e_acute; return s; }();
  const std::string cut = file_catalog::fitted_folder_name("x" + accented, 4);
  EXPECT_EQ(cut, "x" + accented.substr(0, 242) + " (folder 4)");

  // Text for a terminal: control characters escaped, the rest as it stands.
  EXPECT_EQ(file_catalog::printable_name("\x1b[2J clip\r\n\x7f\u0085 Reïs.mov"),
            "\\x1b[2J clip\\x0d\\x0a\\x7f\\x85 Reïs.mov");

  struct PathCase {
    std::string root, directory, name, path;
  };
  const std::vector<PathCase> paths = {
      {"out", "/DCIM/100MEDIA/", "C0001.MP4", "out/DCIM/100MEDIA/C0001.MP4"},
      {"out", "//a///b", "f", "out/a/b/f"},
      {"out", "/../x", "f", "out/_/x/f"},
      {"out", "/", "f", "out/f"},
      {"out", "", "..", "out/_"},
      {"out/", "/a", "f", "out/a/f"},
      {"/abs/out", "/a:b/c\\d", "x/y", "/abs/out/a_b/c_d/x_y"},
      {"out", "/DC\u2215M/100", "f", "out/DC_M/100/f"},
  };
  for (const PathCase& c : paths)
    EXPECT_EQ(file_catalog::output_path_for(c.root, c.directory, c.name), c.path) << c.directory << " " << c.name;
}

}  // namespace output_naming_cases
}  // namespace
