// The time-text cut on arbitrary text: the result is the text without its second colon and the
// digits after it, or the whole text; and the time format derived from any locale cuts as the
// face needs.
#include "clock/shorttime.h"
#include "fuzzcheck.h"

#include <QLocale>
#include <QString>
#include <QTime>

#include <cstddef>
#include <cstdint>

namespace {

QString textOf(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the reading: UTF-8 reaches the ASCII colon often, UTF-16 reaches
    // every code unit, lone surrogates included.
    if (size == 0)
        return {};
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    if (data[0] & 1)
        return QString(reinterpret_cast<const QChar*>(bytes), length / 2);
    return QString::fromUtf8(bytes, length);
}

void checkCut(const QString& text)
{
    const QString cut = mdlClock::ShortTime(text);
    if (text.count(u':') < 2) {
        FUZZ_CHECK(cut == text);
        return;
    }
    // Up to the second colon, then the text after the seconds' digits: only the colon and the
    // digits right after it are dropped.
    const qsizetype second = text.indexOf(u':', text.indexOf(u':') + 1);
    FUZZ_CHECK(cut.size() >= second && cut.size() < text.size());
    FUZZ_CHECK(cut.left(second) == text.left(second));
    FUZZ_CHECK(text.endsWith(cut.mid(second)));
    const QString dropped = text.mid(second, text.size() - cut.size());
    FUZZ_CHECK(dropped.startsWith(u':'));
    for (const QChar character : dropped.mid(1))
        FUZZ_CHECK(character.isDigit());
    FUZZ_CHECK(second + qsizetype(dropped.size()) == text.size() || !text.at(second + dropped.size()).isDigit());
}

void checkFormat(const QString& localeName, const std::uint8_t* data, std::size_t size)
{
    const QString format = mdlClock::timeTextFormat(QLocale(localeName));
    FUZZ_CHECK(!format.isEmpty());
    FUZZ_CHECK(format == format.simplified());
    const int seconds = size >= 3 ? (data[1] | data[2] << 8) % 86400 : 0;
    const QString text = QLocale(localeName).toString(QTime(0, 0).addSecs(seconds), format);
    checkCut(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = textOf(data, size);
    checkCut(text);
    if (size > 0 && size < 64)
        checkFormat(QString::fromLatin1(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)), data, size);
    return 0;
}
