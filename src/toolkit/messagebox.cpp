#include "toolkit/messagebox.h"

#include "toolkit/toolwindow.h"

#include <QMessageBox>

namespace toolkit {

void showMessage(MessageIcon icon, const QString& text)
{
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Information,
        kMessageTitle, text, QMessageBox::Ok);
    keepOffTaskbar(box);
    box.exec();
}

void showNotice(const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Information, kMessageTitle, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    keepOffTaskbar(*box);
    box->show();
}

} // namespace toolkit
