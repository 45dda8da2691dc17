#pragma once

#include "help/pageshape.h"

class QTextDocument;

namespace help {

// What laying out a document the engine parsed would cost, read from the document itself
// before any layout: its tables inside tables, its text, its list items, and the words the
// lines cannot break in, whose layout takes a time that grows with the square of their length.
struct DocumentShape {
    int deepestTables = 0;
    qint64 characters = 0;
    qint64 longestRun = 0; // characters without a place to break the line
    qint64 pictures = 0;   // pictures asked for, each once per name
    qint64 layoutCost = 0; // in the units of kLayoutBudget
};

// Layout of a run of n characters without a break costs n * n / kRunDivisor units.
inline constexpr qint64 kRunDivisor = 5000;
// The most pictures, by name, a page may ask for: each is a file to look for.
inline constexpr qint64 kMaxPictures = 5000;

DocumentShape measureDocument(const QTextDocument& document);

PageFit judgeDocument(const DocumentShape& shape);

} // namespace help
