/*
 * Works out the size box's next text for each arrow. Flooring comes before the limit check: 13.9
 * counts as 13 and steps up to 14, while 8.7 counts as 8 and does not step down.
 */
#include "editor/arrowsteps.h"

#include "editor/numberreading.h"

namespace editor {

std::optional<QString> upArrowText(const QString& sizeText, const QLocale& locale)
{
    const std::optional<double> size = readFlooredNumber(sizeText, locale);
    if (!size || *size >= kUpArrowLimit)
        return std::nullopt;
    return wholeNumberText(*size + 1);
}

std::optional<QString> downArrowText(const QString& sizeText, const QLocale& locale)
{
    const std::optional<double> size = readFlooredNumber(sizeText, locale);
    if (!size || *size <= kDownArrowLimit)
        return std::nullopt;
    return wholeNumberText(*size - 1);
}

} // namespace editor
