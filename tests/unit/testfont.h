#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <vector>

// Test fonts under family names of the test's own: an installed TrueType font whose name table
// is replaced by one that gives only the family, its style "Regular", a full name and a
// PostScript name. The new table goes to the end of the file and the table directory points
// there; the font's outlines stay as they were.
namespace testfont {

inline const QString kSourceFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

inline QByteArray nameTable(const QString& family)
{
    QString postScript;
    for (const QChar c : family)
        postScript += c.unicode() < 128 && c.isLetterOrNumber() ? c : QChar(u'X');
    const QString names[] = { family, QStringLiteral("Regular"), family, postScript };
    const quint16 ids[] = { 1, 2, 4, 6 };
    const quint16 count = 4;
    QByteArray strings;
    QByteArray table(6 + 12 * count, '\0');
    char* header = table.data();
    qToBigEndian<quint16>(0, header);
    qToBigEndian<quint16>(count, header + 2);
    qToBigEndian<quint16>(quint16(table.size()), header + 4);
    for (int i = 0; i < count; ++i) {
        QByteArray text;
        for (const QChar c : names[i]) {
            text += char(c.unicode() >> 8);
            text += char(c.unicode() & 0xFF);
        }
        char* record = table.data() + 6 + 12 * i;
        qToBigEndian<quint16>(3, record);      // Windows platform
        qToBigEndian<quint16>(1, record + 2);  // Unicode BMP
        qToBigEndian<quint16>(0x409, record + 4);
        qToBigEndian<quint16>(ids[i], record + 6);
        qToBigEndian<quint16>(quint16(text.size()), record + 8);
        qToBigEndian<quint16>(quint16(strings.size()), record + 10);
        strings += text;
    }
    return table + strings;
}

// The font's bytes under the new family name; empty when the source font cannot be read.
inline QByteArray renamed(const QString& family, const QString& sourcePath = kSourceFont)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    QByteArray font = source.readAll();
    if (font.size() < 12)
        return {};
    const int tables = qFromBigEndian<quint16>(font.constData() + 4);
    while (font.size() % 4 != 0)
        font += '\0';
    for (int i = 0; i < tables && 12 + 16 * (i + 1) <= font.size(); ++i) {
        char* entry = font.data() + 12 + 16 * i;
        if (QByteArray(entry, 4) != "name")
            continue;
        const QByteArray table = nameTable(family);
        qToBigEndian<quint32>(quint32(font.size()), entry + 8);
        qToBigEndian<quint32>(quint32(table.size()), entry + 12);
        return font + table;
    }
    return {};
}

} // namespace testfont
