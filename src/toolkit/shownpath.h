#pragma once

#include <QString>

namespace toolkit {

// A path as a message shows it: characters that draw nothing yet change what is shown (the
// controls, formatting characters such as the bidirectional overrides and isolates that would
// show a path reversed, line and paragraph separators) by their names in angle brackets
// (<NUL>, <TAB>, <LF>, <CR>, <U+202E>), which every font can draw and no Windows file name holds.
QString shownInMessage(const QString& path);

} // namespace toolkit
