/*
 * Builds destination paths from catalogued names: the directory is cut at slashes, each piece is
 * sanitized alone, and the file name follows as the last component.
 */
#include "engine/catalog/output_naming.h"

namespace file_catalog {

std::string sanitize_component(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c == '/' || c == ':' || c == '\\' || c == '\0') c = '_';
  if (out.empty() || out == "." || out == "..") return "_";
  return out;
}

namespace {

void append_component(std::string& path, std::string_view component) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += sanitize_component(component);
}

}  // namespace

std::string output_path_for(std::string_view output_root, std::string_view directory_path,
                            std::string_view file_name) {
  std::string path(output_root);
  size_t begin = 0;
  // Empty pieces are skipped, so "/a//b" yields a and b; an empty file name is not skipped and
  // becomes "_".
  while (begin <= directory_path.size()) {
    size_t slash = directory_path.find('/', begin);
    if (slash == std::string_view::npos) slash = directory_path.size();
    if (slash > begin) append_component(path, directory_path.substr(begin, slash - begin));
    begin = slash + 1;
  }
  append_component(path, file_name);
  return path;
}

}  // namespace file_catalog
