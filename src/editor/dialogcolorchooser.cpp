/*
 * Runs a modal colour dialog and converts an accepted, valid colour to the RGB value; anything
 * else gives nothing.
 */
#include "editor/dialogcolorchooser.h"

#include "toolkit/colorvalue.h"

#include <QColorDialog>

namespace editor {

std::optional<std::uint32_t> DialogColorChooser::chooseColor(QWidget* parent)
{
    QColorDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return std::nullopt;
    return toolkit::rgbValue(dialog.selectedColor());
}

} // namespace editor
