// The pass over a help page's markup on arbitrary bytes: it ends, stays within the input, and
// what it reports holds together; a pass that stopped early always says the page does not fit.
#include "fuzzcheck.h"
#include "help/pageshape.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView html(reinterpret_cast<const char*>(data), qsizetype(size));
    const help::PageShape shape = help::measurePage(html);
    // A cell outside any row opens the table and row the engine makes for it as well.
    FUZZ_CHECK(shape.deepestNesting >= 0 && shape.deepestNesting <= help::kMaxNesting + 3);
    FUZZ_CHECK(shape.deepestTables >= 0 && shape.deepestTables <= help::kMaxTableNesting + 1);
    // A table the engine makes for a cell outside any row stays counted once it is closed (what
    // follows can stay inside it), so the tables may go deeper than the elements open at once,
    // but never past the elements there are.
    FUZZ_CHECK(shape.deepestTables <= shape.elements);
    FUZZ_CHECK(shape.elements >= shape.deepestNesting);
    FUZZ_CHECK(shape.styleBytes >= 0 && shape.styleBytes <= qsizetype(size));
    FUZZ_CHECK(shape.layoutCost >= 0);
    if (!shape.scannedToEnd)
        FUZZ_CHECK(help::judgePage(shape) != help::PageFit::Fits);
    const qint64 allowance = help::styleSheetAllowance(shape);
    FUZZ_CHECK(allowance >= 0);
    if (help::judgePage(shape) == help::PageFit::Fits)
        FUZZ_CHECK(shape.layoutCost + help::styleMatching(shape.elements, allowance) <= help::kLayoutBudget);
    return 0;
}
