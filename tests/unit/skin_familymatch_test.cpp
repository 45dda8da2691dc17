#include "skin/familymatch.h"
#include "skin/skinfont.h"

#include <gtest/gtest.h>

namespace {

// The name as the record file gives it back.
QString stored(const QString& name, const toolkit::AnsiCodePage& codePage)
{
    SkinFont record;
    record.setName(name);
    return skin::decodeRecord(skin::encodeRecord(record, codePage), codePage).trimmedName();
}

TEST(FamilyForRecordName, FindsTheFamilyARecordCouldHoldOnlyInPart)
{
    const toolkit::AnsiCodePage cp1251 = toolkit::AnsiCodePage::named("windows-1251");
    const QStringList families = {
        QStringLiteral("DejaVu Sans"),
        QStringLiteral("DejaVu Sans Condensed"),
        QStringLiteral("Segoe UI Variable Display Semibold"),
        QStringLiteral("Segoe UI Variable Display"),
        QStringLiteral("Segoe UI Variable Text"),
        QStringLiteral("Segoe UI Variable Displax"), // ties with the one above: the first wins
        QStringLiteral("Exactly twenty chars"),
        QStringLiteral("Exactly twenty chars too"),
        QStringLiteral("Шрифт с очень длинным именем"),
        QStringLiteral("Ελληνικό"),
        QStringLiteral("Ελληνικά"),
        QStringLiteral("IPAゴシック"),
    };
    const struct {
        const char* what;
        QString name; // as the record holds it
        QString family;
    } cases[] = {
        { "a short name, as it is", QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans") },
        { "a short name in other letter case", QStringLiteral("dejavu sans"), QStringLiteral("DejaVu Sans") },
        { "cut at 20", QStringLiteral("DejaVu Sans Condense"), QStringLiteral("DejaVu Sans Condensed") },
        { "cut, in other letter case", QStringLiteral("DEJAVU SANS CONDENSE"), QStringLiteral("DejaVu Sans Condensed") },
        { "cut, several match: the shortest", QStringLiteral("Segoe UI Variable Di"), QStringLiteral("Segoe UI Variable Display") },
        { "cut, another of the same start", QStringLiteral("Segoe UI Variable Te"), QStringLiteral("Segoe UI Variable Text") },
        { "20 characters: the family of exactly that name", QStringLiteral("Exactly twenty chars"),
            QStringLiteral("Exactly twenty chars") },
        { "Cyrillic, cut", stored(QStringLiteral("Шрифт с очень длинным именем"), cp1251),
            QStringLiteral("Шрифт с очень длинным именем") },
        { "letters windows-1251 lacks, stored as ?", stored(QStringLiteral("Ελληνικό"), cp1251), QStringLiteral("Ελληνικό") },
        { "?-names of the same length: the first", QStringLiteral("????????"), QStringLiteral("Ελληνικό") },
        { "Latin and letters it lacks", stored(QStringLiteral("IPAゴシック"), cp1251), QStringLiteral("IPAゴシック") },
        { "no family of that start", QStringLiteral("Нет такого шрифта"), QStringLiteral("Нет такого шрифта") },
        { "a cut name only begins the family", QStringLiteral("DejaVu"), QStringLiteral("DejaVu") },
        { "empty", QString(), QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(skin::familyForRecordName(c.name, families, cp1251), c.family) << c.what;
}

TEST(FamilyForRecordName, ComparesTheBytesOfTheRecordsOwnCodePage)
{
    // In a code page that has the letters, a name is no longer cut to question marks, so a
    // family of other letters but the same length no longer matches.
    const toolkit::AnsiCodePage greek = toolkit::AnsiCodePage::named("windows-1253");
    const QStringList families = { QStringLiteral("Ελληνικά"), QStringLiteral("Ελληνικό") };
    EXPECT_EQ(skin::familyForRecordName(stored(QStringLiteral("Ελληνικό"), greek), families, greek),
        QStringLiteral("Ελληνικό"));
    EXPECT_EQ(skin::familyForRecordName(QStringLiteral("????????"), families, greek), QStringLiteral("????????"));
}

} // namespace
