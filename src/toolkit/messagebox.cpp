#include "toolkit/messagebox.h"

#include <QMessageBox>

namespace toolkit {

void showMessage(MessageIcon icon, const QString& text)
{
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Information,
        kMessageTitle, text, QMessageBox::Ok);
    box.exec();
}

} // namespace toolkit
