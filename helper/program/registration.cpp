// dovrin-helper-registration register|unregister: puts the privileged helper's units and rules
// from this program's own bundle into the system's folders and switches them on, or takes them
// away. Run as root (the application starts it through pkexec). It refuses a bundle that anyone
// but root could have put or changed, since systemd and udev run what those files name as root.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/helper_registration.h"
#include "platform/protected_chain.h"

int main(int argc, char** argv) {
  if (argc != 2 || (std::strcmp(argv[1], "register") != 0 && std::strcmp(argv[1], "unregister") != 0)) {
    std::fprintf(stderr, "usage: dovrin-helper-registration register|unregister\n");
    return 2;
  }
  if (::geteuid() != 0) {
    std::fprintf(stderr, "dovrin-helper-registration must run as root\n");
    return 1;
  }
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    std::fprintf(stderr, "cannot find this program: %s\n", error.message().c_str());
    return 1;
  }
  if (auto status = platform::checkProtectedChain(self); !status.ok()) {
    std::fprintf(stderr, "refused: %s\n", status.error().text().c_str());
    return 1;
  }
  // <bundle>/Contents/Library/LaunchServices/dovrin-helper-registration
  const platform::HelperBundleParts bundle{self.parent_path().parent_path().parent_path()};
  const platform::HelperRegistrar registrar(bundle, platform::RegistrationFolders{});
  const auto status = std::strcmp(argv[1], "register") == 0 ? registrar.install() : registrar.remove();
  if (!status.ok()) {
    std::fprintf(stderr, "%s\n", status.error().text().c_str());
    return 1;
  }
  return 0;
}
