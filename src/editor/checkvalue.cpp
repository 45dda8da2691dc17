/*
 * Converts between stored check values, Qt's check states and 16-bit booleans.
 */
#include "editor/checkvalue.h"

namespace editor {

Qt::CheckState checkStateForValue(std::int16_t value)
{
    switch (value) {
    case kChecked:
        return Qt::Checked;
    case kGreyed:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

std::int16_t checkValueForState(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        return kChecked;
    case Qt::PartiallyChecked:
        return kGreyed;
    case Qt::Unchecked:
        break;
    }
    // Reached for Unchecked and for a state outside the enumeration.
    return kUnchecked;
}

std::int16_t checkValueForBoolean(std::int16_t boolean)
{
    // Normalises rather than copies: -1 becomes 1, and 2 becomes 1, not greyed.
    return boolean != 0 ? kChecked : kUnchecked;
}

} // namespace editor
