#include "help/documentshape.h"

#include <QSet>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <map>

namespace help {
namespace {

class Measure final {
public:
    DocumentShape run(const QTextDocument& document)
    {
        frame(*document.rootFrame(), 0);
        for (const auto& [list, items] : m_listItems)
            for (qint64 i = 0; i < items; ++i)
                m_shape.layoutCost += listItemCost(i);
        m_shape.pictures = m_pictures.size();
        return m_shape;
    }

private:
    void frame(const QTextFrame& frame, int tables)
    {
        const qint64 weight = qint64 { 1 } << std::min(tables, kMaxTableNesting + 1);
        m_shape.deepestTables = std::max(m_shape.deepestTables, tables);
        if (const auto* table = qobject_cast<const QTextTable*>(&frame))
            m_shape.layoutCost += kCellCost * weight * table->rows() * table->columns();
        for (auto it = frame.begin(); !it.atEnd(); ++it) {
            if (const QTextFrame* child = it.currentFrame()) {
                this->frame(*child, tables + (qobject_cast<const QTextTable*>(child) ? 1 : 0));
                continue;
            }
            block(it.currentBlock(), weight);
        }
    }

    void block(const QTextBlock& block, qint64 weight)
    {
        const QString text = block.text();
        m_shape.characters += text.size();
        m_shape.layoutCost += (kElementCost + kTextByteCost * text.size()) * weight;
        if (const QTextList* list = block.textList())
            ++m_listItems[list];
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat())
                m_pictures.insert(format.toImageFormat().name());
        }
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        qsizetype from = 0;
        while (from < text.size()) {
            qsizetype next = breaks.toNextBoundary();
            if (next < 0)
                next = text.size();
            const qint64 run = next - from;
            m_shape.longestRun = std::max(m_shape.longestRun, run);
            m_shape.layoutCost += run * run / kRunDivisor;
            from = next;
        }
    }

    DocumentShape m_shape;
    std::map<const QTextList*, qint64> m_listItems;
    QSet<QString> m_pictures;
};

} // namespace

DocumentShape measureDocument(const QTextDocument& document)
{
    return Measure().run(document);
}

PageFit judgeDocument(const DocumentShape& shape)
{
    if (shape.deepestTables > kMaxTableNesting)
        return PageFit::TooDeep;
    if (shape.layoutCost > kLayoutBudget || shape.pictures > kMaxPictures)
        return PageFit::TooComplex;
    return PageFit::Fits;
}

} // namespace help
