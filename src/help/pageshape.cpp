#include "help/pageshape.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace help {
namespace {

constexpr qint64 kTextByteCost = 1;
constexpr qint64 kElementCost = 80;
constexpr qint64 kCellCost = 400;
// The n-th item of a list costs 2n / 5 more than the first.
constexpr qint64 listItemCost(qint64 itemsBefore)
{
    return itemsBefore * 2 / 5;
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never hold content, and those whose content is not markup.
bool isVoid(std::string_view name)
{
    return isOneOf(name,
        { "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source", "track",
            "wbr" });
}

bool isRawText(std::string_view name)
{
    return isOneOf(name, { "script", "style", "title", "textarea", "xmp" });
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

struct OpenElement {
    std::string name;
    qint64 items = 0; // list items so far, for ul and ol
};

class Scanner final {
public:
    explicit Scanner(QByteArrayView html)
        : m_html(html.data(), static_cast<std::size_t>(html.size()))
    {
    }

    PageShape run()
    {
        while (m_at < m_html.size() && !limitPassed()) {
            if (m_html[m_at] != '<') {
                const std::size_t next = std::min(m_html.find('<', m_at), m_html.size());
                addCost(kTextByteCost * static_cast<qint64>(next - m_at));
                m_at = next;
                continue;
            }
            readMarkup();
        }
        m_shape.scannedToEnd = m_at >= m_html.size();
        return m_shape;
    }

private:
    bool limitPassed() const { return judgePage(m_shape) != PageFit::Fits; }

    qint64 weight() const { return qint64 { 1 } << std::min(m_tables, kMaxTableNesting + 1); }
    void addCost(qint64 units)
    {
        m_structureCost += units * weight();
        m_shape.layoutCost = m_structureCost + styleMatching(m_shape.elements, m_shape.styleBytes);
    }

    void skipPast(std::string_view end)
    {
        const std::size_t found = m_html.find(end, m_at);
        m_at = found == std::string_view::npos ? m_html.size() : found + end.size();
    }

    std::string readName()
    {
        std::string name;
        while (m_at < m_html.size() && (isAsciiLetter(m_html[m_at]) || (m_html[m_at] >= '0' && m_html[m_at] <= '9')))
            name += lower(m_html[m_at++]);
        return name;
    }

    // Past the attributes to the closing '>'; quoted values may hold '>'. True for "/>".
    bool skipAttributes()
    {
        char quote = 0;
        char previous = 0;
        while (m_at < m_html.size()) {
            const char c = m_html[m_at++];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return previous == '/';
            }
            previous = c;
        }
        return false;
    }

    void readMarkup()
    {
        const std::string_view rest = m_html.substr(m_at);
        if (rest.substr(0, 4) == "<!--") {
            m_at += 4;
            skipPast("-->");
        } else if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '?')) {
            skipPast(">");
        } else if (rest.size() > 2 && rest[1] == '/' && isAsciiLetter(rest[2])) {
            m_at += 2;
            const std::string name = readName();
            skipAttributes();
            closeElement(name);
        } else if (rest.size() > 1 && isAsciiLetter(rest[1])) {
            m_at += 1;
            const std::string name = readName();
            const bool selfClosed = skipAttributes();
            openElement(name, selfClosed);
        } else {
            // A '<' that starts no tag is text.
            addCost(kTextByteCost);
            ++m_at;
        }
    }

    // The innermost open element named one of names, searching no further out than a stop.
    std::ptrdiff_t findOpen(std::initializer_list<std::string_view> names, std::initializer_list<std::string_view> stops) const
    {
        for (std::ptrdiff_t i = std::ssize(m_open) - 1; i >= 0; --i) {
            const std::string_view name = m_open[static_cast<std::size_t>(i)].name;
            if (isOneOf(name, names))
                return i;
            if (isOneOf(name, stops))
                return -1;
        }
        return -1;
    }

    void popTo(std::ptrdiff_t index)
    {
        while (std::ssize(m_open) > index) {
            if (m_open.back().name == "table")
                --m_tables;
            m_open.pop_back();
        }
    }

    // The end tags the markup may leave out, as HTML closes them: a new item ends the item
    // before it, a new cell or row the cell or row before it, a block the open paragraph.
    void closeImplied(std::string_view name)
    {
        std::ptrdiff_t open = -1;
        if (name == "li")
            open = findOpen({ "li" }, { "ul", "ol", "table" });
        else if (name == "dt" || name == "dd")
            open = findOpen({ "dt", "dd" }, { "dl", "table" });
        else if (name == "tr")
            open = findOpen({ "tr" }, { "table" });
        else if (name == "td" || name == "th")
            open = findOpen({ "td", "th" }, { "tr", "table" });
        if (open >= 0)
            popTo(open);
        if (isOneOf(name,
                { "p", "div", "ul", "ol", "dl", "li", "dt", "dd", "table", "tr", "td", "th", "h1", "h2", "h3", "h4",
                    "h5", "h6", "pre", "blockquote", "hr", "center", "address" })) {
            const std::ptrdiff_t paragraph
                = findOpen({ "p" }, { "td", "th", "li", "dd", "dt", "div", "blockquote", "table", "body" });
            if (paragraph >= 0)
                popTo(paragraph);
        }
    }

    // Past the end tag of an element whose content is no markup; its end tag, in any case of
    // letters, ends it. Returns the length of the content.
    qint64 skipRawText(const std::string& name)
    {
        const std::size_t start = m_at;
        while (m_at < m_html.size()) {
            const std::size_t found = m_html.find("</", m_at);
            if (found == std::string_view::npos)
                break;
            m_at = found + 2;
            std::string candidate;
            for (std::size_t i = m_at; i < m_html.size() && candidate.size() < name.size(); ++i)
                candidate += lower(m_html[i]);
            const std::size_t after = m_at + name.size();
            if (candidate == name && (after >= m_html.size() || !isAsciiLetter(m_html[after]))) {
                m_at = after;
                skipAttributes();
                return static_cast<qint64>(found - start);
            }
        }
        m_at = m_html.size();
        return static_cast<qint64>(m_at - start);
    }

    void openElement(const std::string& name, bool selfClosed)
    {
        closeImplied(name);
        ++m_shape.elements;
        if (name == "td" || name == "th") {
            addCost(kCellCost);
        } else if (name == "li") {
            const std::ptrdiff_t list = findOpen({ "ul", "ol" }, {});
            qint64 items = 0;
            if (list >= 0)
                items = m_open[static_cast<std::size_t>(list)].items++;
            addCost(kElementCost + listItemCost(items));
        } else {
            addCost(kElementCost);
        }

        if (isRawText(name)) {
            const qint64 length = skipRawText(name);
            // A style sheet is parsed, and then matched against every element of the page.
            if (name == "style")
                m_shape.styleBytes += length;
            addCost(kTextByteCost * length);
            return;
        }
        if (selfClosed || isVoid(name))
            return;

        m_open.push_back({ name, 0 });
        if (name == "table")
            ++m_tables;
        m_shape.deepestNesting = std::max(m_shape.deepestNesting, static_cast<int>(m_open.size()));
        m_shape.deepestTables = std::max(m_shape.deepestTables, m_tables);
    }

    void closeElement(const std::string& name)
    {
        // An end tag with nothing of its name open is dropped, as HTML drops it.
        for (std::ptrdiff_t i = std::ssize(m_open) - 1; i >= 0; --i)
            if (m_open[static_cast<std::size_t>(i)].name == name) {
                popTo(i);
                return;
            }
    }

    std::string_view m_html;
    std::size_t m_at = 0;
    std::vector<OpenElement> m_open;
    int m_tables = 0;
    qint64 m_structureCost = 0;
    PageShape m_shape;
};

} // namespace

qint64 styleMatching(qint64 elements, qint64 styleBytes)
{
    return elements * styleBytes / kStyleByteDivisor;
}

qint64 styleSheetAllowance(const PageShape& shape)
{
    const qint64 left = kLayoutBudget - shape.layoutCost;
    if (left <= 0)
        return 0;
    return left * kStyleByteDivisor / std::max<qint64>(shape.elements, 1);
}

PageShape measurePage(QByteArrayView html)
{
    return Scanner(html).run();
}

PageFit judgePage(const PageShape& shape)
{
    if (shape.deepestNesting > kMaxNesting || shape.deepestTables > kMaxTableNesting)
        return PageFit::TooDeep;
    if (shape.layoutCost > kLayoutBudget)
        return PageFit::TooComplex;
    return PageFit::Fits;
}

} // namespace help
