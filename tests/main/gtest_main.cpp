// The main of the test programs (the application's has its own, which ends the same way).
#include "tests/main/own_mount_namespace.h"
#include "tests/main/skip_status.h"

int main(int argc, char** argv) {
  dovrin::test::enterOwnMountNamespace();
  ::testing::InitGoogleTest(&argc, argv);
  return dovrin::test::runAllTests();
}
