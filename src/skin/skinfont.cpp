/*
 * Converts the style between its fields in memory and a packed 30-byte record. encodeRecord takes
 * the name through nameField, padding included, so the name fills bytes 0 to 19 whatever its
 * length, and the numbers follow it. decodeRecord first brings its input to full length, then
 * reads the same layout back. Both work from the offsets below, so moving one makes existing
 * records read wrongly.
 */
#include "skin/skinfont.h"

#include <QtEndian>

#include <algorithm>

void SkinFont::setName(const QString& name)
{
    // Filling first clears what a longer earlier name would leave behind a shorter one.
    Name.fill(u' ');
    const qsizetype count = std::min<qsizetype>(name.size(), kNameLength);
    for (qsizetype i = 0; i < count; ++i)
        Name[std::size_t(i)] = name[i].unicode();
}

QString SkinFont::nameField() const
{
    return QString(reinterpret_cast<const QChar*>(Name.data()), kNameLength);
}

QString SkinFont::trimmedName() const
{
    // NULs pad as spaces do: a name from a double-byte code page decodes to fewer characters
    // than the field holds, and the empty record is NULs alone. No other character is padding.
    const auto isPadding = [](QChar c) { return c == u' ' || c == u'\0'; };
    QString name = nameField();
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && isPadding(name[begin]))
        ++begin;
    while (end > begin && isPadding(name[end - 1]))
        --end;
    return name.mid(begin, end - begin);
}

namespace skin {
namespace {

// Each offset is the one before plus that field's width: 20 + 2 = 22, 22 + 4 = 26, 26 + 2 = 28,
// and 28 + 2 ends at kRecordSize.
constexpr int kSizeOffset = 20;
constexpr int kColorOffset = 22;
constexpr int kBoldOffset = 26;
constexpr int kItalicOffset = 28;

} // namespace

QByteArray encodeRecord(const SkinFont& record, const toolkit::AnsiCodePage& codePage)
{
    QByteArray bytes(kRecordSize, '\0');
    // One byte per character; a character the code page lacks becomes '?'.
    const QString name = record.nameField();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const qsizetype length = name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate() ? 2 : 1;
        bytes[i] = codePage.encodeCharacter(QStringView(name).mid(i, length)).value_or('?');
        // A surrogate pair is one character but two units of the field, so it takes a second byte;
        // without it the byte positions would no longer match the units.
        if (length == 2)
            bytes[++i] = '?';
    }
    char* data = bytes.data();
    qToLittleEndian<std::int16_t>(record.Size, data + kSizeOffset);
    qToLittleEndian<std::int32_t>(record.Color, data + kColorOffset);
    qToLittleEndian<std::int16_t>(record.Bold, data + kBoldOffset);
    qToLittleEndian<std::int16_t>(record.Italic, data + kItalicOffset);
    return bytes;
}

SkinFont decodeRecord(QByteArrayView bytes, const toolkit::AnsiCodePage& codePage)
{
    QByteArray padded(kRecordSize, '\0');
    // Ten bytes of data leave bytes 10 to 29 zero; forty give only their first 30.
    std::copy_n(bytes.data(), std::min<qsizetype>(bytes.size(), kRecordSize), padded.data());

    SkinFont record;
    const QString name = codePage.decode(QByteArrayView(padded.constData(), SkinFont::kNameLength));
    for (int i = 0; i < SkinFont::kNameLength; ++i)
        record.Name[std::size_t(i)] = i < name.size() ? name[i].unicode() : u'\0';
    const char* data = padded.constData();
    record.Size = qFromLittleEndian<std::int16_t>(data + kSizeOffset);
    record.Color = qFromLittleEndian<std::int32_t>(data + kColorOffset);
    record.Bold = qFromLittleEndian<std::int16_t>(data + kBoldOffset);
    record.Italic = qFromLittleEndian<std::int16_t>(data + kItalicOffset);
    return record;
}

} // namespace skin
