/*
 * Percent-encodes a path into a file address and hands it to the file manager in one blocking
 * call, over a bus connection opened for that call and closed again whatever the answer was.
 */
#include "platform/reveal.h"

#include "platform/session_bus.h"

namespace platform {

std::string fileAddress(const std::filesystem::path& path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out = "file://";
  // Unsigned, so that a byte of 0x80 or more still gives table indexes from 0 to 15: 0xC3 splits
  // into 12 and 3 and becomes %C3.
  for (const unsigned char c : path.string()) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

sd_bus* openSessionBus(const std::string& address, uint64_t callMicroseconds) {
  sd_bus* bus = nullptr;
  if (address.empty()) {
    if (sd_bus_open_user(&bus) < 0) return nullptr;
  } else if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, address.c_str()) < 0 ||
             sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0) {
    // Releases a half-configured connection; bus is still null if sd_bus_new itself failed, which
    // this call accepts.
    sd_bus_flush_close_unref(bus);
    return nullptr;
  }
  sd_bus_set_method_call_timeout(bus, callMicroseconds);
  return bus;
}

bool revealInFileManager(const std::filesystem::path& path, const std::string& busAddress) {
  sd_bus* bus = openSessionBus(busAddress, 2'000'000);
  if (bus == nullptr) return false;
  const std::string address = fileAddress(path);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  // In "ass" the 1 counts the strings of the array, so address is its one element and the last
  // argument fills the separate string.
  const int called = sd_bus_call_method(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                        "org.freedesktop.FileManager1", "ShowItems", &error, nullptr, "ass", 1,
                                        address.c_str(), "");
  sd_bus_error_free(&error);
  sd_bus_flush_close_unref(bus);
  return called >= 0;
}

}  // namespace platform
