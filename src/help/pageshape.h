#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace help {

// What a page would cost the text engine to parse, read from its markup by one cheap pass
// before the engine parses it, with the engine's own reading of the markup (what it costs to
// lay out is read from the parsed document, documentshape.h). The engine lays a table's cells
// out more than once for each table around them, fills a list item by item in a time that
// grows with the items before it, puts a paragraph's pictures in place likewise, matches every
// element against every rule of the page's style sheets and every sheet against those before
// it, and recurses per element, so deep nesting, deeply nested tables, long lists, many
// pictures and large or many style sheets are what make a small page freeze or crash the viewer.
struct PageShape {
    int deepestNesting = 0;   // open elements at the deepest point
    int deepestTables = 0;    // tables inside tables at the deepest point
    qint64 elements = 0;      // start tags
    qint64 styleBytes = 0;    // of the style sheets in the page itself
    int styleSheets = 0;      // style and link elements: each sheet is matched against all before it
    qint64 layoutCost = 0;    // an estimate in the units of kLayoutBudget
    bool scannedToEnd = true; // false when the pass stopped at the first limit passed
};

inline constexpr int kMaxNesting = 64;
inline constexpr int kMaxTableNesting = 8;
inline constexpr int kMaxStyleSheets = 16;
// About half a second of the engine's time on an ordinary desktop at most, most pages far
// less. A unit is roughly an eighth of a microsecond, as measured with Qt 6.4: a byte of text
// is 1, an element 80, a table cell 400, each inside t tables 2^t times as much; the n-th item
// of a list adds 2n / 5, the n-th picture of a paragraph 4n / 3; each element costs a unit
// more for every kStyleByteDivisor bytes of style sheet; a word of n letters no line can
// break costs n * n / kRunDivisor (documentshape.h). What the engine pays as it parses (the
// pictures' placing, the matching of style sheets) counts twice: a page is parsed once to be
// measured and once to be shown.
inline constexpr qint64 kLayoutBudget = 4'000'000;
inline constexpr qint64 kStyleByteDivisor = 12;
inline constexpr qint64 kTextByteCost = 1;
inline constexpr qint64 kElementCost = 80;
inline constexpr qint64 kCellCost = 400;
// The n-th item of a list costs 2n / 5 more than the first.
constexpr qint64 listItemCost(qint64 itemsBefore)
{
    return itemsBefore * 2 / 5;
}
// The n-th picture of a paragraph costs 4n / 3 more than the first.
constexpr qint64 pictureCost(qint64 picturesBefore)
{
    return picturesBefore * 4 / 3;
}

// The cost of matching the elements against style sheets of that many bytes.
qint64 styleMatching(qint64 elements, qint64 styleBytes);

// How many bytes of style sheets from files the page may still load within the budget.
qint64 styleSheetAllowance(const PageShape& shape);

// The page's text, decoded as the engine decodes a page handed to it as bytes.
QString decodePage(QByteArrayView bytes);

// Scans the markup; it stops early once a limit is passed, with what it had seen so far.
PageShape measurePage(QStringView html);
// The same, of the page decoded as the engine decodes it.
PageShape measurePage(QByteArrayView html);

enum class PageFit {
    Fits,
    TooDeep,    // more than kMaxNesting open elements, or kMaxTableNesting nested tables
    TooComplex, // more than kLayoutBudget, or more than kMaxStyleSheets style sheets
};

PageFit judgePage(const PageShape& shape);

} // namespace help
