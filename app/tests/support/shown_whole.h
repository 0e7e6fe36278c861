// Whether a window shows every one of its texts whole at the size it has: no label, button or
// check box narrower than its text needs, no wrapped text shorter than its lines or narrower
// than its longest word, and nothing past the window's right or left edge; a path cut in the
// middle counts as whole when its tooltip holds it. GUI thread only.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace app_test {

// One line per text that is cut ("QCheckBox 'Verwijder ook…': 512 of 640 wide"), in the
// window's widget order; empty when everything shows whole.
std::vector<std::string> cutTexts(QWidget& window);

}  // namespace app_test
