#include "menu/abouttext.h"

namespace menu {

QString aboutText(int major, int minor)
{
    return QStringLiteral("trayface\nv%1.%2").arg(major).arg(minor);
}

QString aboutText()
{
    return aboutText(TRAYFACE_VERSION_MAJOR, TRAYFACE_VERSION_MINOR);
}

} // namespace menu
