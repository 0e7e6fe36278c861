// A catalog's folders and files in the form fls_entries gives The Sleuth Kit's listing ("d /path",
// "f /path"), so that a test of a damaged image can ask which of the files fls still finds the
// catalog lost.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/catalog/records.h"

// "/dir/name" of a cataloged file.
std::string catalog_file_path(const file_catalog::CatalogedFile& file);

// The folders (the root left out) and files of `report`, of one volume when `volume_index` is given.
std::set<std::string> catalog_entries(const file_catalog::FileCatalogReport& report,
                                      std::optional<uint64_t> volume_index = std::nullopt);

// The entries of `reference` that `ours` lacks, in order: what a test prints when the catalog
// lists fewer than the reference tool.
std::vector<std::string> entries_missing(const std::set<std::string>& ours, const std::set<std::string>& reference);

// A FAT path as both listings can agree on it: The Sleuth Kit shows "_" for the first
// character of a deleted entry's name where the catalog keeps the long name whole or shows
// "?"; it also applies the case flags of short names, which the catalog leaves alone. Each
// component is kept from its second character, lower case, its first character as "_".
std::string fat_comparable_path(const std::string& path);
