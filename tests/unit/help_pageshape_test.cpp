// The cheap pass over a page's markup that decides, before the text engine sees the page,
// whether the engine can lay it out at once.
#include "help/pageshape.h"

#include "help/documentshape.h"

#include <QByteArray>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

QByteArray repeated(const char* piece, int times)
{
    return QByteArray(piece).repeated(times);
}

QByteArray inPage(const QByteArray& body)
{
    return "<html><head><meta charset=\"utf-8\"><title>t</title></head><body>" + body + "</body></html>";
}

// Tables each in a cell of the one around it, with the tags the author would write.
QByteArray nestedTables(int depth)
{
    return repeated("<table><tr><td>", depth) + "x" + repeated("</td></tr></table>", depth);
}

// A table of `cells` cells per row, each holding the same table one level down.
QByteArray bushyTables(int depth, int cells)
{
    if (depth == 0)
        return "x";
    const QByteArray inner = bushyTables(depth - 1, cells);
    return "<table><tr>" + repeated("<td>", cells).replace("<td>", "<td>" + inner + "</td>") + "</tr></table>";
}

TEST(PageShapeTest, CountsTheElementsAndTablesOpenAtTheDeepestPoint)
{
    struct Case {
        const char* name;
        QByteArray html;
        int nesting;
        int tables;
    };
    const Case cases[] = {
        { "empty", "", 0, 0 },
        { "plain text", "just text, no tags", 0, 0 },
        { "every '<' begins a tag", "a < 5 > 3", 1, 0 },
        { "a page", inPage("<h1>Часы</h1><p>a <b>b <i>c</i></b></p>"), 5, 0 }, // html body p b i
        { "void elements hold nothing", inPage("<p>a<br>b<img src=\"x.png\"><hr>c</p>"), 3, 0 },
        { "self-closed elements hold nothing", inPage("<p><span/><span/><span/></p>"), 3, 0 },
        { "upper-case tags", "<HTML><BODY><DIV><P>x</P></DIV></BODY></HTML>", 4, 0 },
        { "an end tag closes what it encloses", "<div><b><i>x</div><div>y</div>", 3, 0 },
        { "a stray end tag is dropped", "</div></table><p>x</p>", 1, 0 },
        { "a new item ends the one before", "<ul><li>a<li>b<li>c</ul>", 2, 0 },
        { "an item inside an item is a new list", "<ul><li>a<ul><li>b</ul></ul>", 4, 0 },
        { "a new row or cell ends the one before", "<table><tr><td>a<td>b<tr><td>c<th>d</table>", 3, 1 },
        { "a paragraph ends the open one, a block inside it does not", "<p>a<p>b<div>c</div><p>d", 2, 0 },
        { "a table inside a paragraph, a cell keeps its own", "<p>a<table><tr><td><p>b</table>", 5, 1 },
        { "tags in comments are text", "<!-- <div><div><div> --><p>x</p>", 1, 0 },
        { "tags in a script or style are markup too", "<style>td > td { }</style><script>if (a<b) '<div>'</SCRIPT><p>", 2, 0 },
        { "a quoted > does not end the tag", "<a title=\"<div>>\" href='>'><b>x</b></a>", 2, 0 },
        { "a longer name is no end tag", "<style></styles><div></style><p>x</p>", 2, 0 },
        { "a doctype", "<!DOCTYPE html><html></html>", 1, 0 },
        { "tables in cells", nestedTables(3), 9, 3 },
        { "a table beside a table is not inside it", nestedTables(2) + nestedTables(2), 6, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const help::PageShape shape = help::measurePage(c.html);
        EXPECT_EQ(shape.deepestNesting, c.nesting);
        EXPECT_EQ(shape.deepestTables, c.tables);
        EXPECT_TRUE(shape.scannedToEnd);
        EXPECT_EQ(help::judgePage(shape), help::PageFit::Fits);
    }
}

TEST(PageShapeTest, PagesThatWouldHangOrCrashTheEngineAreToldFromOrdinaryOnes)
{
    struct Case {
        const char* name;
        QByteArray html;
        help::PageFit fit;
    };
    const Case cases[] = {
        { "elements at the deepest allowed", repeated("<div>", help::kMaxNesting), help::PageFit::Fits },
        { "one element deeper", repeated("<div>", help::kMaxNesting + 1), help::PageFit::TooDeep },
        { "tables at the deepest allowed", nestedTables(help::kMaxTableNesting), help::PageFit::Fits },
        { "one table deeper", nestedTables(help::kMaxTableNesting + 1), help::PageFit::TooDeep },
        // Each written as a cell of the table around it, with no row, as a careless page might.
        // Each written as a cell of the table around it, with no row, as a careless page might:
        // counted as nested, as the engine's own placing of such cells can make them.
        { "tables without rows", repeated("<table><td>", help::kMaxTableNesting + 1), help::PageFit::TooDeep },
        // The attacks: 25 levels spun for over a minute, 3,000 overflowed the stack, 20,000
        // lists froze the view for 43 s.
        { "25 nested tables", inPage(nestedTables(25)), help::PageFit::TooDeep },
        { "3,000 nested tables", inPage(nestedTables(3000)), help::PageFit::TooDeep },
        { "20,000 nested lists", inPage(repeated("<ul><li>", 20000)), help::PageFit::TooDeep },
        { "20,000 nested inline elements", inPage(repeated("<b>", 20000)), help::PageFit::TooDeep },
        // Few levels, but each level lays out every cell below it again (seconds on a desktop).
        { "bushy tables", inPage(bushyTables(6, 3)), help::PageFit::TooComplex },
        { "a small bushy table", inPage(bushyTables(3, 3)), help::PageFit::Fits },
        // The engine fills a list in a time that grows with the square of its items.
        { "a list of 20,000 items", inPage("<ul>" + repeated("<li>item</li>", 20000) + "</ul>"), help::PageFit::TooComplex },
        { "a list of 1,000 items", inPage("<ul>" + repeated("<li>item</li>", 1000) + "</ul>"), help::PageFit::Fits },
        { "20,000 short lists", inPage(repeated("<ul><li>item</li></ul>", 20000)), help::PageFit::Fits },
        { "a table of 50,000 cells", inPage("<table>" + repeated("<tr><td>a<td>b", 25000) + "</table>"), help::PageFit::TooComplex },
        { "a table of 200 cells", inPage("<table>" + repeated("<tr><td>a<td>b", 100) + "</table>"), help::PageFit::Fits },
        // Every element is matched against every rule: 40,000 rules over 1,000 paragraphs took 5 s.
        { "a large style sheet over many paragraphs",
            "<style>" + repeated(".c p { color: red }\n", 40000) + "</style>" + repeated("<p>x</p>", 1000),
            help::PageFit::TooComplex },
        { "the same style sheet over a few", "<style>" + repeated(".c p { color: red }\n", 40000) + "</style><p>x</p>",
            help::PageFit::Fits },
        { "half a megabyte of prose", inPage(repeated("<p>Часы показывают время. Часы показывают время.</p>", 6000)), help::PageFit::Fits },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(help::judgePage(help::measurePage(c.html)), c.fit);
    }
}

TEST(PageShapeTest, StopsAtTheFirstLimitPassed)
{
    // Nothing past the 65th level is looked at: the pass stays short whatever follows.
    const QByteArray deep = repeated("<div>", 200000);
    const help::PageShape shape = help::measurePage(deep);
    EXPECT_EQ(shape.deepestNesting, help::kMaxNesting + 1);
    EXPECT_FALSE(shape.scannedToEnd);

    const help::PageShape costly = help::measurePage("<ul>" + repeated("<li>item</li>", 20000) + "</ul>");
    EXPECT_GT(costly.layoutCost, help::kLayoutBudget);
    EXPECT_FALSE(costly.scannedToEnd);
}

TEST(PageShapeTest, StyleSheetsFromFilesMayTakeWhatTheBudgetLeavesForTheElements)
{
    const help::PageShape few = help::measurePage(inPage(repeated("<p>x</p>", 10)));
    const help::PageShape many = help::measurePage(inPage(repeated("<p>x</p>", 10000)));
    EXPECT_EQ(many.elements, 10000 + 5); // and html, head, meta, title, body
    EXPECT_GT(help::styleSheetAllowance(few), 10 * help::styleSheetAllowance(many));
    EXPECT_LE(many.layoutCost + help::styleMatching(many.elements, help::styleSheetAllowance(many)), help::kLayoutBudget);

    const QByteArray sheet = "<style>" + repeated("p { color: red }\n", 1000) + "</style>";
    EXPECT_EQ(help::measurePage(sheet + "<p>x</p>").styleBytes, sheet.size() - 8 - 7); // without the tags
    help::PageShape spent = many;
    spent.layoutCost = help::kLayoutBudget + 1;
    EXPECT_EQ(help::styleSheetAllowance(spent), 0);
}

TEST(PageShapeTest, TheCostOfWhatIsInsideATableDoublesWithEachTableAroundIt)
{
    const qint64 flat = help::measurePage(repeated("<p>x</p>", 100)).layoutCost;
    const QByteArray inOne = "<table><tr><td>" + repeated("<p>x</p>", 100) + "</td></tr></table>";
    const QByteArray inTwo = "<table><tr><td>" + inOne + "</td></tr></table>";
    const qint64 one = help::measurePage(inOne).layoutCost;
    const qint64 two = help::measurePage(inTwo).layoutCost;
    EXPECT_GT(one, 2 * flat);
    EXPECT_GT(two, 2 * one);
    EXPECT_LT(two, 3 * one);
}

} // namespace

// The pass reads the markup as the engine does: wherever the engine makes tables inside
// tables, the pass counts at least as many, however the tags are spelled. (Cells placed by the
// engine's own odd rules can nest deeper than any reading of the markup tells; the parsed
// document is measured for them.)
TEST(PageShapeTest, CountsTheTablesTheEngineMakesHoweverTheTagsAreSpelled)
{
    struct Case {
        const char* name;
        QByteArray html;
    };
    const auto nested = [](const char* open, const char* close) {
        return repeated(open, 3) + "x" + repeated(close, 3);
    };
    const Case cases[] = {
        { "plain", nestedTables(3) },
        { "space before the name", nested("< table><tr><td>", "</table>") },
        { "a character reference in the name", nested("<t&#97;ble><tr><td>", "</table>") },
        { "a hexadecimal reference", nested("<t&#x61;bl&#X65;><tr><td>", "</table>") },
        { "a quoted name", nested("<\"table\"><tr><td>", "</table>") },
        { "upper case", nested("<TABLE><TR><TD>", "</TABLE>") },
        { "an end tag with a space is none", nested("<table><tr><td>", "</ table>") },
        { "a stray quote inside a value", nested("<p a=b\"c><table><tr><td>", "</table>") },
        { "a stray quote as a word", nested("<p \" ><table><tr><td>", "</table>") },
        { "a quote after a backslash", nested("<p a='\\'><table><tr><td>'>", "</table>") },
        { "in a title", "<title>" + nestedTables(3) + "</title>" + nestedTables(3) },
        { "in a style", "<style>" + nestedTables(3) + "</style>" + nestedTables(3) },
        { "in a script", "<script>" + nestedTables(3) + "</script>" + nestedTables(3) },
        { "in a text area", "<textarea>" + nestedTables(3) + "</textarea>" },
        { "tables without rows", repeated("<table><td>", 4) },
        { "rows without tables", repeated("<table><tr><td><tr>", 4) },
        { "a paragraph around each", repeated("<p><table><tr><td>", 4) },
        { "inside links", repeated("<link><table><tr><td>", 4) },
        { "utf-16 with a byte-order mark", QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char*>(
                                                  QString::fromLatin1(nestedTables(3)).utf16()), nestedTables(3).size() * 2) },
        { "a charset named in the markup", "<meta charset=\"utf-16le\">" + nestedTables(3) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        document.setHtml(help::decodePage(c.html));
        const int made = help::measureDocument(document).deepestTables;
        EXPECT_GE(help::measurePage(c.html).deepestTables, made);
    }
}

// The pass counts what the engine pays for as it parses: elements inside a title, style
// sheets by the element, and the cost of words no line can break.
TEST(PageShapeTest, CostsThePagesTheEngineParsesSlowly)
{
    EXPECT_EQ(help::judgePage(help::measurePage("<title>" + repeated("<b>", 100000) + "</title>")), help::PageFit::TooDeep);
    EXPECT_EQ(help::judgePage(help::measurePage(repeated("<link rel=stylesheet href=a.css?1>", 1000))), help::PageFit::TooComplex);
    EXPECT_EQ(help::judgePage(help::measurePage(repeated("<style>p{}</style>", help::kMaxStyleSheets + 1))), help::PageFit::TooComplex);
    EXPECT_EQ(help::judgePage(help::measurePage(repeated("<style>p{}</style>", help::kMaxStyleSheets))), help::PageFit::Fits);

    const auto documentFit = [](const QByteArray& html) {
        QTextDocument document;
        document.setHtml(help::decodePage(html));
        return help::judgeDocument(help::measureDocument(document));
    };
    EXPECT_EQ(documentFit("<p>" + QByteArray(950000, 'a') + "</p>"), help::PageFit::TooComplex);
    EXPECT_EQ(documentFit("<p>" + QByteArray(20000, 'a') + "</p>"), help::PageFit::Fits);
    EXPECT_EQ(documentFit("<p>" + repeated("word ", 190000) + "</p>"), help::PageFit::Fits);
    EXPECT_EQ(documentFit(nestedTables(help::kMaxTableNesting + 1)), help::PageFit::TooDeep);
}
