// The summary that ends every file catalog, and the fixed texts that say what a catalog does
// not prove. Both are computed once the lists are final (after the recording checks).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalog/records.h"

namespace file_catalog {

// Every catalog carries these seven texts, in this order, whatever the source holds.
inline constexpr std::array<std::string_view, 7> kCatalogLimitations = {
    "deleted entries are hypotheses validated by restoring cleared InUse bits before checksum calculation",
    "a contiguity hypothesis for a deleted fragmented stream is not proof; extraction validates the copied bytes",
    "clusters marked available may have been reused; a validated signature does not prove that every byte is "
    "original",
    "exFAT timestamps are wall-clock fields; the UTC offset is appended when the entry records one, otherwise the "
    "zone is unknown; NTFS timestamps are UTC",
    "NTFS compressed, encrypted and sparse streams are cataloged but not extractable",
    "the signature check inspects only the first bytes of a file; it does not prove the whole file decodes",
    "the recording check reads the atoms and sample tables of a contiguous QuickTime-family video where it lies; it "
    "decodes nothing, and for a deleted entry it does not prove the bytes in between are original",
};

std::vector<std::string> catalog_limitations();

// Appends `text` to a limit list unless the list already holds it; true when it was added.
bool add_limit_once(std::vector<std::string>& limits, std::string_view text);

// The counts over the report's volumes, directories and files as they stand, with `limits`
// (repeats dropped, first occurrence kept) as `limits_reached`; the skipped structures are
// counted from `skipped` when given, else from the report's kept list.
FileCatalogSummary summarize_catalog(const FileCatalogReport& report, std::span<const std::string> limits,
                                     const CatalogSkips* skipped = nullptr);

// The limit text of a skipped-structure list that reached its bound.
inline constexpr std::string_view kSkipListLimit = "skipped-structure list limit reached";

// Sets the report's summary, limitations and skipped structures: the last step of assembling a
// catalog.
void finish_catalog(FileCatalogReport& report, std::span<const std::string> limits, CatalogSkips skipped = {});

}  // namespace file_catalog
