/*
 * Builds catalog paths and output file paths out of names that may hold separators, control
 * characters or too many bytes. Catalog paths keep a name nearly as it is and swap only "/" for a
 * look-alike character, while output paths go through a stricter chain: the directory path is
 * split at "/", then each piece is sanitized, cut to a byte limit and appended to the root.
 * Lengths are counted in bytes, and cuts fall between UTF-8 characters. The functions share no
 * state and work only on their arguments.
 */
#include "common/output_naming.h"

#include <cstdio>

namespace file_catalog {

namespace {

constexpr std::string_view kDivisionSlash = "\xE2\x88\x95";

// The length of the control character at `at` (1 for C0 and DEL, 2 for a C1 character in
// UTF-8), or 0 when there is none.
size_t control_at(std::string_view name, size_t at) {
  // C1 controls U+0080 to U+009F are encoded as 0xC2 followed by 0x80 to 0x9F. A 0xC2 that ends
  // the name counts as no control.
  const auto c = static_cast<unsigned char>(name[at]);
  if (c < 0x20 || c == 0x7F) return 1;
  if (c == 0xC2 && at + 1 < name.size()) {
    const auto next = static_cast<unsigned char>(name[at + 1]);
    if (next >= 0x80 && next <= 0x9F) return 2;
  }
  return 0;
}

// The largest length not above `limit` that does not cut a UTF-8 character of `text`.
size_t utf8_cut(std::string_view text, size_t limit) {
  if (limit >= text.size()) return text.size();
  // Steps back over continuation bytes (10xxxxxx) until the cut stands before a lead byte: for the
  // bytes 61 C3 A9 and limit 2, text[2] is A9, so the cut moves to 1 and the whole two-byte
  // character is dropped.
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

void append_component(std::string& path, std::string_view component) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += component;
}

}  // namespace

bool holds_path_separator(std::string_view name) {
  return name.find_first_of("/\\") != std::string_view::npos;
}

// With "/" replaced, a name stays one piece when the joined path is later split at "/". A
// backslash is kept.
std::string catalog_path_piece(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    if (c == '/')
      out += kDivisionSlash;
    else
      out += c;
  }
  return out;
}

std::string join_catalog_path(std::string_view parent, std::string_view name) {
  std::string out(parent);
  // The root "/" already ends in the separator, so a name below it does not get a second one.
  if (out != "/") out += '/';
  out += catalog_path_piece(name);
  return out;
}

void note_separator_issue(std::string_view own_name, std::optional<std::string>& read_issue) {
  if (!holds_path_separator(own_name)) return;
  if (read_issue)
    *read_issue += "; " + std::string(kNameHoldsSeparator);
  else
    read_issue = std::string(kNameHoldsSeparator);
}

std::string sanitize_component(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t k = 0; k < name.size();) {
    const char c = name[k];
    if (const size_t control = control_at(name, k)) {
      out += '_';
      k += control;
    } else if (c == '/' || c == ':' || c == '\\') {
      out += '_';
      // The three bytes become one "_", so a name and its catalog_path_piece form sanitize to the
      // same text.
      ++k;
    } else if (name.substr(k).starts_with(kDivisionSlash)) {
      out += '_';
      k += kDivisionSlash.size();
    } else {
      out += c;
      ++k;
    }
  }
  // An empty component would vanish from the path, and "." or ".." would point to another folder.
  if (out.empty() || out == "." || out == "..") return "_";
  return out;
}

std::vector<std::string_view> folder_path_pieces(std::string_view directory_path) {
  std::vector<std::string_view> out;
  size_t begin = 0;
  // Empty pieces are dropped, so "/a//b/" gives "a" and "b". The views point into `directory_path`
  // and must not outlive its text.
  while (begin <= directory_path.size()) {
    size_t slash = directory_path.find('/', begin);
    if (slash == std::string_view::npos) slash = directory_path.size();
    if (slash > begin) out.push_back(directory_path.substr(begin, slash - begin));
    begin = slash + 1;
  }
  return out;
}

std::vector<std::string> output_folders_for(std::string_view directory_path) {
  std::vector<std::string> out;
  for (const std::string_view piece : folder_path_pieces(directory_path))
    out.push_back(fitted_component(sanitize_component(piece)));
  return out;
}

std::string output_path_for(std::string_view output_root, std::string_view directory_path,
                            std::string_view file_name) {
  std::string path(output_root);
  for (const std::string& folder : output_folders_for(directory_path)) append_component(path, folder);
  append_component(path, fitted_file_name(sanitize_component(file_name), 0, false));
  return path;
}

std::string fitted_file_name(std::string_view name, uint64_t file_id, bool disambiguate, size_t maximum_bytes) {
  if (!disambiguate && name.size() <= maximum_bytes) return std::string(name);
  const std::string suffix = disambiguate ? " (file " + std::to_string(file_id) + ")" : std::string();
  size_t dot = name.rfind('.');
  // A name whose only dot comes first, such as ".profile", is all stem.
  if (dot == 0 || dot == std::string_view::npos) dot = name.size();
  std::string_view stem = name.substr(0, dot);
  std::string_view extension = name.substr(dot);
  // An extension that leaves no room for the stem is kept only as far as it fits.
  if (suffix.size() + extension.size() >= maximum_bytes) {
    stem = name;
    extension = {};
  }
  // The stem alone gives way: "report.txt" with file 7 and a maximum of 18 leaves 18 - 9 - 4 = 5
  // bytes, giving "repor (file 7).txt". The comparison keeps the unsigned subtraction from
  // wrapping.
  const size_t room = maximum_bytes > suffix.size() + extension.size() ? maximum_bytes - suffix.size() - extension.size() : 0;
  std::string out(stem.substr(0, utf8_cut(stem, room)));
  out += suffix;
  out += extension;
  return out;
}

std::string fitted_component(std::string_view name, size_t maximum_bytes) {
  return std::string(name.substr(0, utf8_cut(name, maximum_bytes)));
}

// The number is added even when the name would fit, and only the name is shortened to make room
// for it.
std::string fitted_folder_name(std::string_view name, uint64_t folder_number, size_t maximum_bytes) {
  const std::string suffix = " (folder " + std::to_string(folder_number) + ")";
  const size_t room = maximum_bytes > suffix.size() ? maximum_bytes - suffix.size() : 0;
  return std::string(name.substr(0, utf8_cut(name, room))) + suffix;
}

std::string printable_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t k = 0; k < name.size();) {
    const size_t control = control_at(name, k);
    if (control == 0) {
      out += name[k++];
      continue;
    }
    // For a C1 character the second byte equals its code point, so C2 85 prints as \x85.
    const unsigned code = control == 1 ? static_cast<unsigned char>(name[k]) : static_cast<unsigned char>(name[k + 1]);
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", code);
    out += escaped;
    k += control;
  }
  return out;
}

}  // namespace file_catalog
