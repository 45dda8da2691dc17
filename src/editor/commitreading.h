#pragma once

#include "skin/skinfont.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

namespace editor {

// The message when Apply or OK finds no font selected.
inline const QString kNoFontMessage = QStringLiteral("Выберите шрифт!");
// The messages when the size box holds no size the editor takes: no number at all (or one
// below what the record holds), or a number above what the record holds. The editor takes 8
// and up; the size rule has raised a smaller number to 8 before a commit reads the box.
inline const QString kSizeNotANumberMessage = QStringLiteral("В поле «Размер» должно стоять число не меньше 8.");
inline const QString kSizeTooLargeMessage = QStringLiteral("В поле «Размер» должно стоять число не больше 32767.");

// What the editor's controls hold at a commit.
struct CommitChoices {
    std::optional<QString> fontName;  // the selected entry's text; nothing without a selection
    std::int32_t color = 0;           // the swatch's value, as it is
    QString sizeText;                 // the size box's text, as typed
    std::int16_t bold = 0;            // 16-bit booleans, -1 or 0
    std::int16_t italic = 0;
};

// Either the whole record to commit or the message that says why nothing is committed.
struct CommitReading {
    std::optional<SkinFont> record;
    QString refusal;
};

// Reads and checks every field before anything is written, so that a refused commit changes
// nothing at all.
CommitReading readCommit(const CommitChoices& choices, const QLocale& locale);

} // namespace editor
