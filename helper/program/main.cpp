// DovrinPrivilegedHelper: the root service that opens raw disks for the application.
#include "helper/service/daemon.h"
#include "platform/logger.h"
#include "platform/peer_process.h"

int main() { return helper::helperMain(platform::standard_error_logger(), platform::linux_peer_processes()); }
