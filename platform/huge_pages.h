// Huge pages for large arrays that are filled once and then held, such as the millions of
// records of a file catalog read back. Bringing such an array into memory costs one page
// fault per 4 KiB page otherwise, which on virtual machines is as slow as parsing the text
// that fills it. A hint only: the system may ignore it, and the memory behaves as before.
#pragma once

#include <cstddef>

namespace platform {

// Asks for huge pages over the whole 2 MiB pages that lie inside [data, data + bytes); does
// nothing for a smaller range. Call it before the range is first written.
void advise_huge_pages(const void* data, size_t bytes);

}  // namespace platform
