/*
 * Pins down the fixed byte form of a font record and what survives a trip through it. The layout
 * is a 20-byte name, then little-endian Size (2 bytes), Color (4), Bold (2) and Italic (2), 30
 * bytes in all. Some tests build a record with style(), encode it and compare the bytes or decode
 * them again; others start from raw bytes to try NUL padding, double-byte text and short data. The
 * last two tests cover the code page the names pass through; the Cyrillic bytes expected here need
 * windows-1251 as the system's.
 */
#include "skin/skinfont.h"

#include <gtest/gtest.h>

namespace {

SkinFont style(const QString& name, std::int16_t size, std::int32_t color, std::int16_t bold, std::int16_t italic)
{
    SkinFont record;
    record.setName(name);
    record.Size = size;
    record.Color = color;
    record.Bold = bold;
    record.Italic = italic;
    return record;
}

TEST(SkinRecord, ArialNinePointWhiteItalicHasTheDocumentedBytes)
{
    const QByteArray bytes = skin::encodeRecord(style(QStringLiteral("Arial"), 9, 0x00FFFFFF, 0, -1));
    // Five letters and 15 spaces fill the 20-byte name. The numbers follow low byte first: 9 is 09
    // 00, 0x00FFFFFF is ff ff ff 00, and an Italic of -1 is ff ff.
    const QByteArray expected = QByteArray("Arial") + QByteArray(15, ' ')
        + QByteArray::fromHex("0900" "ffffff00" "0000" "ffff");
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));
}

TEST(SkinRecord, NameIsPaddedOrCutToTwentyCharacters)
{
    struct Case {
        const char* what;
        QString name;
        QByteArray field;
    };
    // "Microsoft Sans Serif" is itself exactly 20 characters, so the cut drops " Bold" and leaves
    // no trailing space.
    const Case cases[] = {
        { "shorter: padded with spaces", QStringLiteral("Tahoma"), QByteArray("Tahoma") + QByteArray(14, ' ') },
        { "exactly twenty: no space", QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QByteArray("ABCDEFGHIJKLMNOPQRST") },
        { "longer: its first twenty", QStringLiteral("Microsoft Sans Serif Bold"), QByteArray("Microsoft Sans Serif") },
        { "empty: all spaces", QString(), QByteArray(20, ' ') },
    };
    for (const Case& c : cases) {
        SkinFont record;
        record.setName(c.name);
        EXPECT_EQ(skin::encodeRecord(record).left(20), c.field) << c.what;
        // The names here are ASCII, so Latin-1 reads the expected field correctly whatever the
        // code page.
        EXPECT_EQ(record.trimmedName(), QString::fromLatin1(c.field).trimmed()) << c.what;
    }
}

TEST(SkinRecord, NulPaddingIsTrimmedLikeSpaces)
{
    struct Case {
        const char* what;
        QByteArray field;
        QString trimmed;
    };
    // The arrays with a NUL inside are given their length (11 and 6), because without it
    // QByteArray would stop at the first NUL. Each field still adds up to 20 bytes, for example 11
    // + 9.
    const Case cases[] = {
        { "NULs after the name", QByteArray("Arial") + QByteArray(15, '\0'), QStringLiteral("Arial") },
        { "spaces, then NULs", QByteArray("Arial") + QByteArray(5, ' ') + QByteArray(10, '\0'), QStringLiteral("Arial") },
        { "NULs and spaces mixed on both sides", QByteArray("\0 Arial \0\0 ", 11) + QByteArray(9, '\0'), QStringLiteral("Arial") },
        { "a NUL inside the name stays", QByteArray("Ar\0ial", 6) + QByteArray(14, ' '), QStringLiteral("Ar") + QChar(u'\0') + QStringLiteral("ial") },
        { "NULs alone", QByteArray(20, '\0'), QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(skin::decodeRecord(c.field).trimmedName(), c.trimmed) << c.what;
}

TEST(SkinRecord, ANameFromADoubleByteCodePageLosesItsPadding)
{
    // Two bytes a character: the name decodes to fewer characters than the field has.
    const toolkit::AnsiCodePage shiftJis = toolkit::AnsiCodePage::named("Shift_JIS");
    if (!shiftJis.available())
        GTEST_SKIP() << "no Shift_JIS converter";
    const QByteArray name = QByteArray::fromHex("826c827220835383568362834e"); // "ＭＳ ゴシック"
    const SkinFont record = skin::decodeRecord(name + QByteArray(20 - name.size(), ' '), shiftJis);
    // The 13 name bytes decode to 7 characters and the 7 padding spaces to 7 more, so 20 bytes
    // give only 14 characters. nameField must still hold 20, and trimmedName must drop whatever
    // fills the rest.
    EXPECT_EQ(record.nameField().size(), 20);
    EXPECT_EQ(record.trimmedName(), QStringLiteral("ＭＳ ゴシック"));
}

TEST(SkinRecord, CyrillicNameRoundTripsThroughWindows1251)
{
    const SkinFont record = style(QStringLiteral("Шрифт Ёлка"), 12, 0x00123456, -1, 0);
    const QByteArray bytes = skin::encodeRecord(record);
    EXPECT_EQ(bytes.left(5).toHex(), QByteArray("d8f0e8f4f2")); // "Шрифт" in windows-1251
    // Index 6 follows five letters and a space. The cast is needed where char is signed, since
    // 0xA8 would otherwise compare as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 0xA8);      // "Ё"
    EXPECT_EQ(skin::decodeRecord(bytes), record);
}

TEST(SkinRecord, CharacterOutsideTheCodePageIsStoredAsQuestionMark)
{
    const QByteArray bytes = skin::encodeRecord(style(QStringLiteral("A\u4E2DB"), 9, 0, 0, 0));
    EXPECT_EQ(bytes.left(3), QByteArray("A?B"));
}

TEST(SkinRecord, EachUtf16UnitOfASurrogateTakesOneQuestionMarkAndNoNeighbour)
{
    struct Case {
        const char* what;
        QString name;
        QByteArray field;
    };
    const QChar high(char16_t(0xD83D));
    const QChar low(char16_t(0xDE00));
    // The last case puts the high half at position 20, where an encoder looking for its partner
    // would run past the field.
    const Case cases[] = {
        { "a pair: one mark for each half", QString(u'A') + high + low + u'B', QByteArray("A??B") },
        { "a lone high half before a letter", QString(u'A') + high + u'B', QByteArray("A?B") },
        { "a lone low half", QString(u'A') + low + u'B', QByteArray("A?B") },
        { "a high half last in the field", QString(19, u'x') + high, QByteArray(19, 'x') + '?' },
    };
    // Only as many bytes as the case lists are compared, so the padding after them is not checked
    // here.
    for (const Case& c : cases)
        EXPECT_EQ(skin::encodeRecord(style(c.name, 9, 0, 0, 0)).left(c.field.size()), c.field) << c.what;
}

TEST(SkinRecord, BooleansAreAllBitsOrNone)
{
    const QByteArray bytes = skin::encodeRecord(style(QStringLiteral("x"), 9, 0, -1, 0));
    // Bold starts at byte 26, after 20 bytes of name, 2 of Size and 4 of Color; Italic takes the
    // two bytes after it.
    EXPECT_EQ(bytes.mid(26, 4).toHex(), QByteArray("ffff0000"));
}

TEST(SkinRecord, FieldsRoundTripIncludingNegativeAndExtremeValues)
{
    // Bold 1 and Italic 2 must come back as they are, not turned into 0 or -1. The cast on
    // 0x8000000D gives a Color with its top bit set, hence a negative one.
    for (const SkinFont& record : { style(QStringLiteral("Arial"), -3, -1, 1, 2),
             style(QStringLiteral("Verdana"), 32767, std::int32_t(0x8000000D), -1, -1),
             style(QStringLiteral("Courier New"), -32768, 0x00010203, 0, 0) }) {
        EXPECT_EQ(skin::decodeRecord(skin::encodeRecord(record)), record);
    }
}

TEST(SkinRecord, ShortDataReadsAsZerosAndBytesPastTheRecordAreIgnored)
{
    const SkinFont empty = skin::decodeRecord({});
    EXPECT_EQ(empty.Size, 0);
    EXPECT_EQ(empty.Color, 0);
    EXPECT_EQ(empty.Bold, 0);
    // Missing name bytes read as NULs, not as the spaces that encoding pads with.
    EXPECT_EQ(empty.nameField(), QString(20, QChar(u'\0')));

    // 21 bytes: the name and the low byte of Size.
    const SkinFont partial = skin::decodeRecord(QByteArray("Arial") + QByteArray(15, ' ') + QByteArray(1, '\x0C'));
    EXPECT_EQ(partial.trimmedName(), QStringLiteral("Arial"));
    // Size is little-endian: its low byte 0x0C is there and the missing high byte counts as zero,
    // giving 12.
    EXPECT_EQ(partial.Size, 12);
    EXPECT_EQ(partial.Italic, 0);

    const SkinFont full = style(QStringLiteral("Arial"), 9, 255, 0, -1);
    EXPECT_EQ(skin::decodeRecord(skin::encodeRecord(full) + QByteArray("tail bytes")), full);
}

} // namespace

namespace {

TEST(AnsiCodePage, TheSystemsIsWindows1251AndAvailable)
{
    const toolkit::AnsiCodePage& codePage = toolkit::AnsiCodePage::system();
    EXPECT_TRUE(codePage.available());
    EXPECT_EQ(codePage.name(), QStringLiteral("windows-1251"));
    EXPECT_EQ(codePage.encodeCharacter(u"Ш"), std::optional<char>('\xD8'));
    // The code page reports a character it lacks as nullopt, where encodeRecord stores a question
    // mark.
    EXPECT_EQ(codePage.encodeCharacter(u"\u4E2D"), std::nullopt);
    EXPECT_EQ(codePage.decode("\xD8\xA8"), QStringLiteral("ШЁ"));
}

TEST(AnsiCodePage, OneWithoutAConverterSaysSo)
{
    // named() gives back an object even for an unknown name, so a caller has to ask available()
    // first, as the Shift_JIS test does.
    EXPECT_FALSE(toolkit::AnsiCodePage::named("x-no-such-code-page").available());
    EXPECT_FALSE(toolkit::AnsiCodePage::named(QByteArray()).available());
}

} // namespace
