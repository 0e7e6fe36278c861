// Names read from a damaged or foreign file system become path components on the destination
// only through this module, so that a copy always lands inside the output root, exactly one
// level deeper per folder of the catalogued path. Pure text rules, shared by the engine's copies
// and the application's exports (the namespace is the file catalog's, where they were written).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace file_catalog {

// The read issue of a folder whose own name, as read, holds "/" or "\".
inline constexpr std::string_view kNameHoldsSeparator = "name holds a path separator";

// Whether a name read from the media holds "/" or "\".
bool holds_path_separator(std::string_view name);

// A catalogued path joins its components with "/": a "/" inside one name is written as U+2215
// (DIVISION SLASH), so that a folder named "DC/M" stays one folder, with all its files.
std::string catalog_path_piece(std::string_view name);

// `parent` ("/" for the root) joined with one more name as catalog_path_piece writes it.
std::string join_catalog_path(std::string_view parent, std::string_view name);

// Adds kNameHoldsSeparator to a folder's read issue (after any issue it already has) when the
// folder's own name holds a separator.
void note_separator_issue(std::string_view own_name, std::optional<std::string>& read_issue);

// One safe path component from an untrusted name: "/", ":", "\", U+2215 and control
// characters (U+0000-U+001F, U+007F, U+0080-U+009F) each become "_", and a result that is
// empty, "." or ".." becomes "_". Every other character stays as it is: nothing is trimmed or
// folded. The name is valid UTF-8, as every catalogued name is; anything else is kept as bytes.
std::string sanitize_component(std::string_view name);

// The pieces of a catalogued folder path: split at "/", empty pieces dropped, so that "" and
// "/" give none and "//a///b" gives "a" and "b".
std::vector<std::string_view> folder_path_pieces(std::string_view directory_path);

// The folders of a catalogued file below the output root: each non-empty piece of
// `directory_path` split at "/", passed through sanitize_component and cut to 255 bytes.
// A `directory_path` of "" or "/" gives none.
std::vector<std::string> output_folders_for(std::string_view directory_path);

// The path of a catalogued file under `output_root` (as given, not resolved): the folders of
// output_folders_for, then `file_name` passed through sanitize_component and cut to fit 255
// bytes (before any name taken on the destination is avoided).
std::string output_path_for(std::string_view output_root, std::string_view directory_path,
                            std::string_view file_name);

// The name a file takes when `name` is taken in its folder or too long for the destination:
// " (file {file_id})" before the extension (the part from the last "." that is not the first
// character), the stem shortened at a UTF-8 character boundary so the whole fits
// `maximum_bytes`. With `disambiguate` false only the shortening applies, and only when needed.
std::string fitted_file_name(std::string_view name, uint64_t file_id, bool disambiguate,
                             size_t maximum_bytes = 255);

// `name` cut to at most `maximum_bytes` at a UTF-8 character boundary (a folder component).
std::string fitted_component(std::string_view name, size_t maximum_bytes = 255);

// The name a folder takes when its safe name is held in its parent by a file or by another
// folder of the catalog: " (folder {number})" after the name (a folder has no extension), the
// name shortened at a UTF-8 character boundary so the whole fits `maximum_bytes`.
std::string fitted_folder_name(std::string_view name, uint64_t folder_number, size_t maximum_bytes = 255);

// A name for a terminal: control characters (C0, DEL and C1) as \xNN (the code point),
// everything else unchanged, so that no byte sequence from the media reaches a terminal raw.
// Documents keep the names exactly.
std::string printable_name(std::string_view name);

}  // namespace file_catalog
