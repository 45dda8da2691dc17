#include "menu/menucommands.h"

#include "app/session.h"
#include "menu/abouttext.h"
#include "menu/menucommandtable.h"
#include "menu/tasktimer.h"
#include "toolkit/messagebox.h"

#include <cstdio>
#include <cstdlib>

namespace menu {

void runMenuCommand(Session& session, int index)
{
    const std::optional<MenuCommand> command = menuCommandAt(index);
    if (!command)
        return;
    switch (*command) {
    case MenuCommand::StyleEditor:
        // The menu stays; it closes by its own rules once the editor takes activation.
        session.frmSkins.show();
        break;
    case MenuCommand::TaskTimer: {
        const std::optional<QString> failure = launchTaskTimer(session.env().appDir);
        session.frmMenu.unload();
        if (failure)
            session.env().showMessage(toolkit::MessageIcon::Critical, *failure);
        break;
    }
    case MenuCommand::Help:
        session.frmHelp.show();
        session.frmMenu.unload();
        break;
    case MenuCommand::About:
        // The menu's own rules stay in force while the box is open and may unload it first.
        session.env().showMessage(toolkit::MessageIcon::Information, aboutText());
        session.frmMenu.unload();
        break;
    case MenuCommand::Exit:
        // At once: no window closes on its own, nothing is saved, no further handler runs.
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

} // namespace menu
