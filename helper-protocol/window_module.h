// The application's window interface is a module beside the application, MacOS/DovrinAppWindow.so
// in the installed bundle, and the movie player it loads when a movie is first shown is another,
// MacOS/DovrinAppPlayer.so. Both run inside the application the helper admits, so the helper
// admits them as it admits the application: protected at their place and their digests in the
// same listing.
#pragma once

#include <array>
#include <string_view>

namespace helper_protocol {

inline constexpr std::string_view windowModuleFileName = "DovrinAppWindow.so";
inline constexpr std::string_view playerModuleFileName = "DovrinAppPlayer.so";
// Every module the application loads, in the order the listing names them.
inline constexpr std::array<std::string_view, 2> applicationModuleFileNames = {windowModuleFileName,
                                                                               playerModuleFileName};

}  // namespace helper_protocol
