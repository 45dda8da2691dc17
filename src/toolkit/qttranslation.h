#pragma once

class QCoreApplication;

namespace toolkit {

// Puts the texts Qt draws itself (the colour dialog, a text box's context menu, the buttons of
// standard dialogs) into Russian, whatever the user's locale: the interface is Russian
// throughout. The translation is built into the program.
void installQtTranslation(QCoreApplication& application);

} // namespace toolkit
