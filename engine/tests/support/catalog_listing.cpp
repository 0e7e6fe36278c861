/*
 * Flattens a catalog report into a sorted set of prefixed paths and finds what a reference set has
 * beyond it. The prefix keeps a folder and a file of the same path apart.
 */
#include "support/catalog_listing.h"

#include <algorithm>
#include <cctype>
#include <iterator>

std::string catalog_file_path(const file_catalog::CatalogedFile& file) {
  // The root becomes empty so that its files read "/name", not "//name".
  return (file.directory_path == "/" ? "" : file.directory_path) + "/" + file.file_name;
}

std::set<std::string> catalog_entries(const file_catalog::FileCatalogReport& report,
                                      std::optional<uint64_t> volume_index) {
  std::set<std::string> out;
  for (const auto& d : report.directories)
    if ((!volume_index || d.volume_index == *volume_index) && d.path != "/") out.insert("d " + d.path);
  for (const auto& f : report.files)
    if (!volume_index || f.volume_index == *volume_index) out.insert("f " + catalog_file_path(f));
  return out;
}

std::vector<std::string> entries_missing(const std::set<std::string>& ours, const std::set<std::string>& reference) {
  std::vector<std::string> missing;
  // Needs both ranges sorted alike, which std::set provides.
  std::set_difference(reference.begin(), reference.end(), ours.begin(), ours.end(), std::back_inserter(missing));
  return missing;
}

std::string fat_comparable_path(const std::string& path) {
  std::string out;
  size_t at = 0;
  while (at < path.size()) {
    // The search starts past the component's own slash; for the last component, npos is cut to the
    // path's length. "/DCIM/Img.JPG" becomes "/_cim/_mg.jpg".
    const size_t end = std::min(path.find('/', at + 1), path.size());
    std::string part = path.substr(at, end - at);  // "/name"
    if (part.size() > 1) part[1] = '_';
    for (char& ch : part) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    out += part;
    at = end;
  }
  return out;
}
