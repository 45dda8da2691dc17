#include "clock/applyskinfont.h"

#include "editor/fontlistorder.h"
#include "skin/familymatch.h"
#include "skin/skinstore.h"
#include "toolkit/colorvalue.h"
#include "toolkit/picturebox.h"

namespace mdlClock {

void ApplySkinFont(toolkit::PictureBox& face)
{
    QFont font = face.font();
    const QString name = gSkinFont.trimmedName();
    if (!name.isEmpty() && !name.startsWith(QChar(u'\0')))
        font.setFamily(skin::familyForRecordName(name, editor::screenFontFamilies()));
    if (gSkinFont.Size >= 1)
        font.setPointSizeF(std::min<double>(gSkinFont.Size, kMaxFontPoints));
    if (const std::optional<QColor> color = toolkit::resolveColor(std::uint32_t(gSkinFont.Color)))
        face.setForeColor(*color);
    font.setBold(gSkinFont.Bold != 0);
    font.setItalic(gSkinFont.Italic != 0);
    face.setFont(font);
}

} // namespace mdlClock
