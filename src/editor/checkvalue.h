#pragma once

#include <Qt>

#include <cstdint>

namespace editor {

// A check box's value: 0 unchecked, 1 checked, 2 greyed.
enum CheckValue : std::int16_t {
    kUnchecked = 0,
    kChecked = 1,
    kGreyed = 2,
};

// The explicit mapping between values and Qt's check states. A value outside 0..2 shows as
// unchecked.
Qt::CheckState checkStateForValue(std::int16_t value);
std::int16_t checkValueForState(Qt::CheckState state);

// The value a stored 16-bit boolean gives its check box: checked for any non-zero value, as
// the face reads it, so that a record holding 1 instead of -1 still opens as checked.
std::int16_t checkValueForBoolean(std::int16_t boolean);

} // namespace editor
