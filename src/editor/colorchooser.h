#pragma once

#include <cstdint>
#include <optional>

class QWidget;

namespace editor {

// The modal colour choice of the colour swatch, replaceable in tests.
class ColorChooser {
public:
    virtual ~ColorChooser() = default;

    // Shows the choice over parent and returns once it is closed: the chosen colour as an RGB
    // value 0x00BBGGRR, nothing when the user cancelled.
    virtual std::optional<std::uint32_t> chooseColor(QWidget* parent) = 0;
};

} // namespace editor
