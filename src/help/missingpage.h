#pragma once

#include <QString>

namespace help {

// The page shown in place of a help file that is not there: for the start page it says that
// the help is not installed, for any other page that the page is missing. The path is shown
// as given, escaped.
QString missingPageNote(const QString& path, bool isStartPage);

// Why a page that is there is not shown.
enum class PageRefusal {
    OutsideHelp, // not a file of the help's folder
    TooLarge,    // more bytes than a help page may have
    TooDeep,     // elements or tables nested deeper than the view lays out
    TooComplex,  // more than the view lays out in a moment
};

// The page shown in place of one that is refused, with its path, escaped.
QString refusedPageNote(const QString& path, PageRefusal why);

} // namespace help
