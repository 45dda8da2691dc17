#pragma once

#include <QString>

namespace help {

// The page shown in place of a help file that is not there: for the start page it says that
// the help is not installed, for any other page that the page is missing. The path is shown
// as given, escaped.
QString missingPageNote(const QString& path, bool isStartPage);

} // namespace help
