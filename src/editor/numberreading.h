#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace editor {

// A number the user typed, read in the given locale (its decimal separator, surrounding spaces
// allowed) and floored. Nothing for a text that is no number, the empty text included, and for
// infinities and NaN, which have no floor to work with.
std::optional<double> readFlooredNumber(const QString& text, const QLocale& locale);

// A whole number as the editor writes it: decimal digits, a leading minus when negative, no
// spaces and no group separators.
QString wholeNumberText(double wholeNumber);

} // namespace editor
