// The main of the test programs (the application's has its own, which ends the same way).
#include "tests/main/skip_status.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return dovrin::test::runAllTests();
}
