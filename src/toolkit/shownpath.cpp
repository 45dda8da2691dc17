#include "toolkit/shownpath.h"

namespace toolkit {
namespace {

bool isInvisible(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString shownInMessage(const QString& path)
{
    QString shown;
    shown.reserve(path.size());
    for (const QChar c : path) {
        if (!isInvisible(c))
            shown += c;
        else if (c == u'\0')
            shown += QStringLiteral("<NUL>");
        else if (c == u'\t')
            shown += QStringLiteral("<TAB>");
        else if (c == u'\n')
            shown += QStringLiteral("<LF>");
        else if (c == u'\r')
            shown += QStringLiteral("<CR>");
        else
            shown += QStringLiteral("<U+%1>").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
    }
    return shown;
}

} // namespace toolkit
