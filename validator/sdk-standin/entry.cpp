// The one symbol the framework exports: everything else is reached through the factory.
#include <new>

#include "validator/sdk-standin/objects.h"

extern "C" __attribute__((visibility("default"))) raw_sdk::IBlackmagicRawFactory* CreateBlackmagicRawFactoryInstance() {
  return new (std::nothrow) raw_standin::Factory();
}
