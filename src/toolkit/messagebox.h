#pragma once

#include <QString>

class QWidget;

namespace toolkit {

inline const QString kMessageTitle = QStringLiteral("Часы");

enum class MessageIcon { Information, Critical };

// A modal box with the program's title, one OK button and the given icon; returns once the
// user has closed it.
void showMessage(MessageIcon icon, const QString& text);

// The same box with the information icon, but modeless: it returns at once and the program
// goes on underneath; the box goes when it is closed, by the user or by the program, and is
// returned for that.
QWidget* showNotice(const QString& text);

} // namespace toolkit
