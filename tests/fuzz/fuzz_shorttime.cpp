// The time-text cut on arbitrary text: the result is the text up to its second colon, or the
// whole text; and the time format derived from any locale cuts as the face needs.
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
    FUZZ_CHECK(text.startsWith(cut));
    FUZZ_CHECK(cut.count(u':') <= 1);
    if (text.count(u':') < 2) {
        FUZZ_CHECK(cut == text);
    } else {
        FUZZ_CHECK(cut.count(u':') == 1);
        FUZZ_CHECK(text[cut.size()] == u':');
    }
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
