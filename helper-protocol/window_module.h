// The application's window interface is a module beside the application, MacOS/DovrinAppWindow.so
// in the installed bundle. It runs inside the application the helper admits, so the helper admits
// it as it admits the application: protected at its place and its digest in the same listing.
#pragma once

#include <string_view>

namespace helper_protocol {

inline constexpr std::string_view windowModuleFileName = "DovrinAppWindow.so";

}  // namespace helper_protocol
