#pragma once

#include "toolkit/ansicodepage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

// The face's style. Name is a fixed field of 20 characters, left-aligned and padded with
// spaces; booleans are 16-bit, -1 for true and 0 for false.
struct SkinFont {
    static constexpr int kNameLength = 20;

    std::array<char16_t, kNameLength> Name {};
    std::int16_t Size = 0;
    std::int32_t Color = 0;
    std::int16_t Bold = 0;
    std::int16_t Italic = 0;

    // Left-aligned assignment into the field: padded with spaces, or cut to 20 characters.
    void setName(const QString& name);
    // The whole field, padding included.
    QString nameField() const;
    // The field without the spaces and NULs that pad it at either end.
    QString trimmedName() const;

    friend bool operator==(const SkinFont&, const SkinFont&) = default;
};

namespace skin {

// The record as it lies in Data\Skinfont.dat: 30 bytes, packed, little-endian, the name in
// the ANSI code page, one byte per character.
inline constexpr int kRecordSize = 30;

QByteArray encodeRecord(const SkinFont& record, const toolkit::AnsiCodePage& codePage = toolkit::AnsiCodePage::system());
// Bytes past the end of the data read as zeros; bytes past the record are ignored.
SkinFont decodeRecord(QByteArrayView bytes, const toolkit::AnsiCodePage& codePage = toolkit::AnsiCodePage::system());

} // namespace skin
