#include "toolkit/colorvalue.h"

#include <QGuiApplication>

namespace toolkit {
namespace {

std::optional<QPalette::ColorRole> systemColorRole(std::uint32_t index)
{
    switch (index) {
    case 4: // menu
    case 5: // window
        return QPalette::Base;
    case 7: // menu text
    case 8: // window text
        return QPalette::Text;
    case 9: // caption text
    case 14: // highlight text
        return QPalette::HighlightedText;
    case 13:
        return QPalette::Highlight;
    case 15: // button face
        return QPalette::Button;
    case 16: // button shadow
        return QPalette::Dark;
    case 18:
        return QPalette::ButtonText;
    case 20: // 3D highlight
        return QPalette::Light;
    case 21: // 3D dark shadow
        return QPalette::Shadow;
    case 23: // tooltip text
        return QPalette::ToolTipText;
    case 24: // tooltip background
        return QPalette::ToolTipBase;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QColor> resolveColor(std::uint32_t value, const QPalette& palette)
{
    if (!isSystemColor(value))
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    if ((value & 0x7FFFFF00u) != 0)
        return std::nullopt;
    if (value == 0x80000011u) // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    const std::optional<QPalette::ColorRole> role = systemColorRole(value & 0xFFu);
    if (!role)
        return std::nullopt;
    return palette.color(QPalette::Active, *role);
}

std::optional<QColor> resolveColor(std::uint32_t value)
{
    return resolveColor(value, QGuiApplication::palette());
}

std::uint32_t rgbValue(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return std::uint32_t(rgb.red()) | (std::uint32_t(rgb.green()) << 8) | (std::uint32_t(rgb.blue()) << 16);
}

} // namespace toolkit
