#include "menu/menucommandtable.h"

namespace menu {

std::optional<MenuCommand> menuCommandAt(int index)
{
    // One unsigned comparison rejects both ends: a negative index wraps to a huge value.
    if (static_cast<unsigned>(index) >= kMenuCommands.size())
        return std::nullopt;
    return kMenuCommands[static_cast<std::size_t>(index)].command;
}

} // namespace menu
