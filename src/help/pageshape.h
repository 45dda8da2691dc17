#pragma once

#include <QByteArrayView>

namespace help {

// What a page would cost the text engine, read from its markup by one cheap pass before the
// engine sees it. The engine lays a table's cells out more than once for each table around
// them, fills a list item by item in a time that grows with the items before it, and recurses
// per element, so deep nesting, deeply nested tables and long lists are what make a small page
// freeze or crash the viewer.
struct PageShape {
    int deepestNesting = 0; // open elements at the deepest point
    int deepestTables = 0;  // tables inside tables at the deepest point
    qint64 layoutCost = 0;  // an estimate in the units of kLayoutBudget
    bool scannedToEnd = true; // false when the pass stopped at the first limit passed
};

inline constexpr int kMaxNesting = 64;
inline constexpr int kMaxTableNesting = 8;
// About half a second of the engine's time on an ordinary desktop at most, most pages far
// less. A unit is roughly half a microsecond: a byte of text is 1, an element 20, a table cell
// 100, each inside t tables 2^t times as much; the n-th item of a list adds n / 10.
inline constexpr qint64 kLayoutBudget = 1'000'000;

// Scans the markup; it stops early once a limit is passed, with what it had seen so far.
PageShape measurePage(QByteArrayView html);

enum class PageFit {
    Fits,
    TooDeep,    // more than kMaxNesting open elements, or kMaxTableNesting nested tables
    TooComplex, // more than kLayoutBudget
};

PageFit judgePage(const PageShape& shape);

} // namespace help
