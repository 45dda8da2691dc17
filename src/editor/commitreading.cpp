/*
 * Checks the editor's choices in turn and builds a record only when all pass; the first failure
 * decides the message, so a missing font is reported before a bad size.
 */
#include "editor/commitreading.h"

#include "editor/numberreading.h"

#include <limits>

namespace editor {

CommitReading readCommit(const CommitChoices& choices, const QLocale& locale)
{
    if (!choices.fontName)
        return { std::nullopt, kNoFontMessage };
    const std::optional<double> size = readFlooredNumber(choices.sizeText, locale);
    if (!size || *size < std::numeric_limits<std::int16_t>::min())
        return { std::nullopt, kSizeNotANumberMessage };
    // Both bounds are checked before the narrowing cast below; 32767.9 has been floored to 32767
    // and passes.
    if (*size > std::numeric_limits<std::int16_t>::max())
        return { std::nullopt, kSizeTooLargeMessage };

    SkinFont record;
    record.setName(*choices.fontName);
    record.Color = choices.color;
    record.Size = static_cast<std::int16_t>(*size);
    record.Bold = choices.bold;
    record.Italic = choices.italic;
    return { record, QString() };
}

} // namespace editor
