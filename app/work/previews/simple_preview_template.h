// The healthy template of a found recording group: an intact recording of the same camera and
// settings whose container a rebuild borrows, with the picture size the SDK reported for it.
#pragma once

#include <QUrl>

#include "app/work/previews/full_frame_verification.h"

namespace app {

struct SimplePreviewTemplate {
  QUrl url;                               // the intact clip, a local file
  SimpleDisplayGeometry displayGeometry;  // its decoded picture size
  bool operator==(const SimplePreviewTemplate&) const = default;
};

}  // namespace app
