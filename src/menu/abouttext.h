#pragma once

#include <QString>

namespace menu {

// The about box's text: the program's name, then "v" with the major and minor version.
QString aboutText(int major, int minor);

// The same for this build's version.
QString aboutText();

} // namespace menu
