#pragma once

#include <QStringView>

#include <array>
#include <optional>

namespace menu {

// The menu's commands, in the order of its labels from top to bottom.
enum class MenuCommand { StyleEditor, TaskTimer, Help, About, Exit };

struct MenuCommandEntry {
    MenuCommand command;
    QStringView caption;
};

inline constexpr std::array<MenuCommandEntry, 5> kMenuCommands { {
    { MenuCommand::StyleEditor, u"Редактор стилей" },
    { MenuCommand::TaskTimer, u"Таймер задач" },
    { MenuCommand::Help, u"Справка" },
    { MenuCommand::About, u"О программе" },
    { MenuCommand::Exit, u"Выход" },
} };

// The command of a label index; nothing for any index outside the table, negative ones
// included.
std::optional<MenuCommand> menuCommandAt(int index);

} // namespace menu
