/*
 * Decodes a BRAW probe from the engine's output and tests a probe against the application's
 * conditions; readBrawProfileProbe returns the decoder's result without calling contractValid
 * itself.
 */
#include "app/records/previews/braw_profile_probe.h"

namespace app {

bool BrawProfileProbe::contractValid() const {
  return schemaVersion == 1 && sizeBytes > 0 && codedWidth >= 1 && codedHeight >= 1 && sliceColumns >= 1 &&
         sliceRows >= 1 && sliceHeight >= 1 && indexedFrameCount >= 1 && videoTimescale > 0 &&
         firstFrameStructurallyValidated && !allFramesValidated && !sourceWritesPerformed;
}

common::Result<BrawProfileProbe> readBrawProfileProbe(json::ByteSource& engineOutput) {
  return decodeEngineDocument<BrawProfileProbe>(engineOutput);
}

}  // namespace app

JSON_RECORD_INSTANTIATE(app::BrawProfileProbe)
