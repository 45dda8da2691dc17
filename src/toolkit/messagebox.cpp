#include "toolkit/messagebox.h"

#include <QMessageBox>

namespace toolkit {

void showMessage(MessageIcon icon, const QString& text)
{
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Information,
        kMessageTitle, text, QMessageBox::Ok);
    box.exec();
}

QWidget* showNotice(const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Information, kMessageTitle, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return box;
}

} // namespace toolkit
