#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace editor {

// The arrows step no further than these sizes, but they do not pull a size typed outside them
// back in: from 20 the down arrow still writes 19.
inline constexpr double kUpArrowLimit = 14.0;
inline constexpr double kDownArrowLimit = 8.0;

// The text the up arrow writes into the size box: the floored size plus one, when the size is
// below the limit. Nothing when the arrow does not act, also when the box holds no number.
std::optional<QString> upArrowText(const QString& sizeText, const QLocale& locale);

// The text the down arrow writes: the floored size minus one, when the size is above the limit.
std::optional<QString> downArrowText(const QString& sizeText, const QLocale& locale);

} // namespace editor
