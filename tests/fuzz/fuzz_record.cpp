// The style record on arbitrary bytes: decoding never fails, and encoding gives back the
// 30 bytes it came from; encoding an arbitrary record keeps every character the code page
// has and writes '?' for the rest.
#include "fuzzcheck.h"
#include "skin/skinfont.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QtEndian>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// The code page's characters, read off its decoder byte by byte; the encoder must agree.
struct CodePage {
    std::array<char16_t, 256> characterOf {};
    std::array<int, 65536> byteOfUnit {};

    CodePage()
    {
        byteOfUnit.fill(-1);
        for (int byte = 0; byte < 256; ++byte) {
            const char single = char(byte);
            QStringDecoder decoder("windows-1251");
            const QString text = decoder.decode(QByteArrayView(&single, 1));
            FUZZ_CHECK(text.size() == 1 && !decoder.hasError());
            characterOf[std::size_t(byte)] = text[0].unicode();
            FUZZ_CHECK(byteOfUnit[text[0].unicode()] < 0);
            byteOfUnit[text[0].unicode()] = byte;
        }
    }

    std::optional<char> byteOf(char16_t character) const
    {
        const int byte = byteOfUnit[character];
        return byte < 0 ? std::nullopt : std::optional<char>(char(byte));
    }
};

const CodePage& codePage()
{
    static const CodePage page;
    return page;
}

void checkFieldsAt(const QByteArray& encoded, const SkinFont& record)
{
    const char* data = encoded.constData();
    FUZZ_CHECK(qFromLittleEndian<std::int16_t>(data + 20) == record.Size);
    FUZZ_CHECK(qFromLittleEndian<std::int32_t>(data + 22) == record.Color);
    FUZZ_CHECK(qFromLittleEndian<std::int16_t>(data + 26) == record.Bold);
    FUZZ_CHECK(qFromLittleEndian<std::int16_t>(data + 28) == record.Italic);
}

// Bytes as they lie in the file: the decoded record encodes to the same 30 bytes.
void decodeThenEncode(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(data, qsizetype(size));
    const SkinFont record = skin::decodeRecord(input);
    QByteArray padded(skin::kRecordSize, '\0');
    std::memcpy(padded.data(), data, std::min<std::size_t>(size, skin::kRecordSize));

    const QByteArray encoded = skin::encodeRecord(record);
    FUZZ_CHECK(encoded.size() == skin::kRecordSize);
    for (int i = 0; i < SkinFont::kNameLength; ++i)
        FUZZ_CHECK(record.Name[std::size_t(i)] == codePage().characterOf[std::uint8_t(padded[i])]);
    FUZZ_CHECK(encoded == padded);
    FUZZ_CHECK(skin::decodeRecord(encoded) == record);
}

// A record as the program holds it, any UTF-16 in its name.
void encodeThenDecode(const std::uint8_t* data, std::size_t size)
{
    std::array<std::uint8_t, 48> raw {};
    std::memcpy(raw.data(), data, std::min(size, raw.size()));
    SkinFont record;
    for (std::size_t i = 0; i < record.Name.size(); ++i)
        record.Name[i] = char16_t(raw[2 * i] | raw[2 * i + 1] << 8);
    record.Size = qFromLittleEndian<std::int16_t>(raw.data() + 40);
    record.Color = qFromLittleEndian<std::int32_t>(raw.data() + 42);
    record.Bold = qFromLittleEndian<std::int16_t>(raw.data() + 44);
    record.Italic = qFromLittleEndian<std::int16_t>(raw.data() + 46);

    const QByteArray encoded = skin::encodeRecord(record);
    FUZZ_CHECK(encoded.size() == skin::kRecordSize);
    checkFieldsAt(encoded, record);
    const SkinFont decoded = skin::decodeRecord(encoded);
    for (std::size_t i = 0; i < record.Name.size(); ++i) {
        const std::optional<char> byte = codePage().byteOf(record.Name[i]);
        FUZZ_CHECK(encoded[qsizetype(i)] == byte.value_or('?'));
        FUZZ_CHECK(decoded.Name[i] == (byte ? record.Name[i] : u'?'));
    }
    FUZZ_CHECK(decoded.Size == record.Size && decoded.Color == record.Color);
    FUZZ_CHECK(decoded.Bold == record.Bold && decoded.Italic == record.Italic);
}

// The name field: always 20 characters, the text left-aligned in it.
void assignName(const std::uint8_t* data, std::size_t size)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    SkinFont record;
    record.setName(name);
    const QString field = record.nameField();
    FUZZ_CHECK(field.size() == SkinFont::kNameLength);
    FUZZ_CHECK(field.startsWith(name.left(SkinFont::kNameLength)));
    for (qsizetype i = name.size(); i < field.size(); ++i)
        FUZZ_CHECK(field[i] == u' ');
    const QString trimmed = record.trimmedName();
    FUZZ_CHECK(field.contains(trimmed));
    const auto isPadding = [](QChar c) { return c == u' ' || c == u'\0'; };
    FUZZ_CHECK(trimmed.isEmpty() || (!isPadding(trimmed.front()) && !isPadding(trimmed.back())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    decodeThenEncode(data, size);
    encodeThenDecode(data, size);
    assignName(data, size);
    return 0;
}
