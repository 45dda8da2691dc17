#pragma once

#include "editor/colorchooser.h"

namespace editor {

// The toolkit's colour dialog. It starts from its own colour: the swatch's is not passed on.
class DialogColorChooser final : public ColorChooser {
public:
    std::optional<std::uint32_t> chooseColor(QWidget* parent) override;
};

} // namespace editor
