#include "editor/numberreading.h"

#include <cmath>

namespace editor {

std::optional<double> readFlooredNumber(const QString& text, const QLocale& locale)
{
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return std::floor(value);
}

QString wholeNumberText(double wholeNumber)
{
    // 'f' with no decimals never switches to an exponent, however large the number.
    return QString::number(wholeNumber, 'f', 0);
}

} // namespace editor
