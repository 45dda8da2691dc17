#include "help/pageshape.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <vector>

namespace help {
namespace {

bool isOneOf(QStringView name, std::initializer_list<QStringView> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The elements that the engine never lets hold content; every other one, known or not, holds
// what follows it up to its end tag.
bool isVoid(QStringView name)
{
    return isOneOf(name, { u"br", u"hr", u"img", u"meta" });
}

bool isSpace(QChar c)
{
    return c.isSpace() && c != QChar::ParagraphSeparator;
}

struct OpenElement {
    QString name;
    qint64 items = 0;  // list items so far, for ul and ol
    bool made = false; // by the engine, for a cell or row without its table or row
};

// Reads the markup with the engine's own rules: every '<' begins a tag, whatever follows it;
// space may come before the name; names and unquoted values are words that end at a space,
// '<', '=', '>' or "/>", and decode character references; attributes come only after a
// space; a quoted value runs to its quote; the tag ends at the next '>' after them. What is
// inside title, style and script is markup too.
class Scanner final {
public:
    explicit Scanner(QStringView html)
        : m_html(html)
    {
    }

    PageShape run()
    {
        while (m_at < m_html.size() && !limitPassed()) {
            if (m_html[m_at] != u'<') {
                qsizetype next = m_html.indexOf(u'<', m_at);
                if (next < 0)
                    next = m_html.size();
                text(next - m_at);
                m_at = next;
                continue;
            }
            ++m_at;
            readTag();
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

    void text(qsizetype length)
    {
        // A style sheet is parsed, and then matched against every element of the page.
        if (m_inStyle > 0)
            m_shape.styleBytes += length;
        addCost(kTextByteCost * length);
    }

    bool startsWith(QChar c, qsizetype offset = 0) const
    {
        return m_at + offset < m_html.size() && m_html[m_at + offset] == c;
    }

    void eatSpace()
    {
        while (m_at < m_html.size() && isSpace(m_html[m_at]))
            ++m_at;
    }

    void skipPast(QStringView end)
    {
        const qsizetype found = m_html.indexOf(end, m_at);
        m_at = found < 0 ? m_html.size() : found + end.size();
    }

    // After '&': the character a reference stands for, or '&' itself with nothing consumed.
    QString entity()
    {
        const qsizetype recover = m_at;
        qsizetype length = 0;
        bool ended = false;
        while (m_at < m_html.size()) {
            const QChar c = m_html[m_at++];
            if (isSpace(c) || m_at - recover > 9)
                break;
            if (c == u';') {
                ended = true;
                break;
            }
            ++length;
        }
        if (ended && length > 1 && m_html[recover] == u'#') {
            QStringView number = m_html.mid(recover + 1, length - 1);
            int base = 10;
            if (!number.isEmpty() && number[0].toLower() == u'x') {
                number = number.mid(1);
                base = 16;
            }
            bool ok = false;
            const uint code = number.toUInt(&ok, base);
            if (ok)
                return QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        }
        if (ended && length > 0)
            return QStringLiteral("\uFFFD"); // a named reference: never a letter of a name
        m_at = recover;
        return QStringLiteral("&");
    }

    QString word()
    {
        QString word;
        if (startsWith(u'"')) {
            ++m_at;
            while (m_at < m_html.size()) {
                const QChar c = m_html[m_at++];
                if (c == u'"')
                    break;
                word += c;
            }
        } else if (startsWith(u'\'')) {
            ++m_at;
            while (m_at < m_html.size()) {
                const QChar c = m_html[m_at++];
                // A quote after a backslash does not end the value.
                if (c == u'\'' && m_html[m_at - 2] != u'\\')
                    break;
                word += c;
            }
        } else {
            while (m_at < m_html.size()) {
                const QChar c = m_html[m_at];
                if (c == u'>' || (c == u'/' && startsWith(u'>', 1)) || c == u'<' || c == u'=' || isSpace(c))
                    break;
                ++m_at;
                if (c == u'&')
                    word += entity();
                else
                    word += c;
            }
        }
        return word;
    }

    void skipAttributes()
    {
        while (m_at < m_html.size()) {
            eatSpace();
            if (startsWith(u'>') || startsWith(u'/'))
                break;
            if (word().isEmpty())
                break;
            eatSpace();
            if (startsWith(u'=')) {
                ++m_at;
                eatSpace();
                word();
            }
        }
    }

    // To past the '>' that ends the tag; true when a '/' came before it.
    bool finishTag()
    {
        bool closed = false;
        while (m_at < m_html.size() && m_html[m_at] != u'>') {
            if (m_html[m_at] == u'/')
                closed = true;
            ++m_at;
        }
        ++m_at;
        return closed;
    }

    void readTag()
    {
        eatSpace();
        if (startsWith(u'!')) {
            ++m_at;
            if (startsWith(u'-') && startsWith(u'-', 1)) {
                m_at += 2;
                skipPast(u"-->");
            } else {
                skipPast(u">");
            }
            return;
        }
        if (startsWith(u'/')) {
            ++m_at;
            const QString name = word().toLower().trimmed();
            skipPast(u">");
            closeElement(name);
            return;
        }
        const QString name = word().toLower();
        if (m_at < m_html.size() && isSpace(m_html[m_at]))
            skipAttributes();
        const bool selfClosed = finishTag();
        openElement(name, selfClosed);
    }

    // The innermost open element named one of names; -1 where there is none.
    qsizetype findOpen(std::initializer_list<QStringView> names) const
    {
        for (qsizetype i = std::ssize(m_open) - 1; i >= 0; --i)
            if (isOneOf(m_open[std::size_t(i)].name, names))
                return i;
        return -1;
    }

    void popTo(qsizetype size)
    {
        while (std::ssize(m_open) > size)
            pop();
    }

    void pop()
    {
        // A table the engine made stays counted: its own placing of what follows it (its
        // elements inserted before the cell, the end tags then looked up among them) can keep
        // later cells inside it.
        if (m_open.back().name == u"table" && !m_open.back().made)
            --m_tables;
        if (m_open.back().name == u"style")
            --m_inStyle;
        m_open.pop_back();
    }

    void push(const QString& name)
    {
        m_open.push_back({ name, 0, false });
        if (name == u"table")
            ++m_tables;
        if (name == u"style")
            ++m_inStyle;
        m_shape.deepestNesting = std::max(m_shape.deepestNesting, static_cast<int>(m_open.size()));
        m_shape.deepestTables = std::max(m_shape.deepestTables, m_tables);
    }

    // An element the engine makes where the markup left it out.
    void pushMade(const QString& name)
    {
        ++m_shape.elements;
        addCost(kElementCost);
        push(name);
        m_open.back().made = true;
    }

    // Where the engine puts a new element: an element that belongs in certain parents only
    // goes up to the innermost of them (a cell or a row without one gets a table of its own);
    // an item or paragraph directly in one of its kind goes beside it; a paragraph ends the
    // paragraph it is in, through the inline elements inside that one.
    void placeElement(const QString& name)
    {
        // Never out of a table: the engine's own placing, which inserts the elements it makes
        // for a cell without a row, can leave a cell inside tables that a climb would leave.
        const auto climbTo = [this](std::initializer_list<QStringView> parents) {
            qsizetype parent = std::ssize(m_open) - 1;
            while (parent >= 0 && !isOneOf(m_open[std::size_t(parent)].name, parents)
                && m_open[std::size_t(parent)].name != u"table")
                --parent;
            popTo(parent + 1); // none: up to the top
        };
        if (name == u"td" || name == u"th") {
            // A row of the innermost table, or else a table and row of the engine's making.
            const qsizetype row = findOpen({ u"tr" });
            if (row < 0 || row < findOpen({ u"table" })) {
                pushMade(QStringLiteral("table"));
                pushMade(QStringLiteral("tr"));
            }
            climbTo({ u"tr" });
        } else if (name == u"tr") {
            if (findOpen({ u"table" }) < 0)
                pushMade(QStringLiteral("table"));
            climbTo({ u"table", u"thead", u"tbody", u"tfoot" });
        } else if (isOneOf(name, { u"thead", u"tbody", u"tfoot", u"caption" })) {
            climbTo({ u"table" });
        } else if (name == u"dt") {
            climbTo({ u"dl" });
        } else if (name == u"dd") {
            climbTo({ u"dt", u"dl" });
        } else if (name == u"p") {
            for (qsizetype i = std::ssize(m_open) - 1; i >= 0; --i) {
                if (isInline(m_open[std::size_t(i)].name))
                    continue;
                if (m_open[std::size_t(i)].name == u"p")
                    popTo(i);
                break;
            }
        } else if (name == u"li" && !m_open.empty() && m_open.back().name == u"li") {
            pop();
        }
    }

    static bool isInline(QStringView name)
    {
        return !isOneOf(name,
            { u"p", u"div", u"ul", u"ol", u"dl", u"li", u"dt", u"dd", u"table", u"tr", u"td", u"th", u"thead",
                u"tbody", u"tfoot", u"caption", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"pre", u"blockquote",
                u"center", u"html", u"body", u"head" });
    }

    void openElement(const QString& name, bool selfClosed)
    {
        ++m_shape.elements;
        // A '<' without a name holds nothing and is no parent.
        if (name.isEmpty()) {
            addCost(kElementCost);
            return;
        }
        placeElement(name);
        if (name == u"td" || name == u"th") {
            addCost(kCellCost);
        } else if (name == u"li") {
            const qsizetype list = findOpen({ u"ul", u"ol" });
            qint64 items = 0;
            if (list >= 0)
                items = m_open[std::size_t(list)].items++;
            addCost(kElementCost + listItemCost(items));
        } else if (name == u"img") {
            // The engine puts the n-th picture of a paragraph in place in a time that grows with n.
            addCost(kElementCost + pictureCost(m_picturesInParagraph++));
        } else {
            addCost(kElementCost);
        }
        if (!isInline(name))
            m_picturesInParagraph = 0;
        if (name == u"style" || name == u"link")
            ++m_shape.styleSheets;
        if (selfClosed || isVoid(name))
            return;
        push(name);
    }

    void closeElement(const QString& name)
    {
        // An end tag with nothing of its name open is dropped, as HTML drops it.
        const qsizetype open = findOpen({ name });
        if (open >= 0)
            popTo(open);
        if (!isInline(name))
            m_picturesInParagraph = 0;
    }

    QStringView m_html;
    qsizetype m_at = 0;
    std::vector<OpenElement> m_open;
    int m_tables = 0;
    int m_inStyle = 0;
    qint64 m_picturesInParagraph = 0;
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

QString decodePage(QByteArrayView bytes)
{
    // As the browser decodes a page it is handed as bytes: by the byte-order mark or the
    // charset its markup names, else as UTF-8.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

PageShape measurePage(QStringView html)
{
    return Scanner(html).run();
}

PageShape measurePage(QByteArrayView html)
{
    return measurePage(decodePage(html));
}

PageFit judgePage(const PageShape& shape)
{
    if (shape.deepestNesting > kMaxNesting || shape.deepestTables > kMaxTableNesting)
        return PageFit::TooDeep;
    if (shape.layoutCost > kLayoutBudget || shape.styleSheets > kMaxStyleSheets)
        return PageFit::TooComplex;
    return PageFit::Fits;
}

} // namespace help
