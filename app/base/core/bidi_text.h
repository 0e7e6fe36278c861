// Text that must read left to right inside a sentence of either direction: a path, a file
// name, a device's name. In a right-to-left interface the bidirectional algorithm would move a
// path's leading slash to its end ("media/operator/SECOND/"); wrapped in a left-to-right
// isolate (U+2066 … U+2069) it shows as it stands and leaves the sentence around it alone.
#pragma once

#include <QString>

namespace app {

// `text` isolated left to right where `rightToLeft`, else as it stands.
QString leftToRight(const QString& text, bool rightToLeft);

// Under the interface language's direction.
QString leftToRight(const QString& text);

}  // namespace app
