#include "editor/fontlistorder.h"

#include <QFontDatabase>
#include <QSet>

namespace editor {

QCollator fontListCollator()
{
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

int sortedInsertRow(int count, const EntryText& entryText, const QString& name, const QCollator& order)
{
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (order.compare(entryText(middle), name) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int findIgnoringCase(int count, const EntryText& entryText, const QString& name)
{
    for (int row = 0; row < count; ++row) {
        if (QString::compare(entryText(row), name, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

QString familyName(const QString& databaseName)
{
    // The database names a family that several foundries provide once per foundry, as
    // "Family [Foundry]". A font's family is matched by its bare name, and Qt itself reads a
    // bracketed tail of a family name as a foundry, so the bare name is the one to show.
    if (!databaseName.endsWith(u']'))
        return databaseName;
    const qsizetype open = databaseName.lastIndexOf(QStringLiteral(" ["));
    if (open <= 0)
        return databaseName;
    return databaseName.left(open).trimmed();
}

QStringList distinctFamilies(const QStringList& databaseNames)
{
    // Family names match without regard to case, so names differing only in case are one.
    QStringList families;
    QSet<QString> seen;
    for (const QString& databaseName : databaseNames) {
        const QString family = familyName(databaseName);
        if (family.isEmpty())
            continue;
        const QString key = family.toCaseFolded();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        families << family;
    }
    return families;
}

QStringList screenFontFamilies()
{
    return distinctFamilies(QFontDatabase::families());
}

} // namespace editor
