#include "toolkit/messagebox.h"

#include "toolkit/toolwindow.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace toolkit {

namespace {

// A caption with the close box only, and a box wide enough that the title bar shows the whole
// title beside the window manager's buttons, however short the text is (the about box).
void frameBox(QMessageBox& box)
{
    box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    const QFontMetrics metrics(box.font());
    // The title in a bold title font, the window's icon and up to five buttons of the title's
    // height beside it.
    const int titleBar = metrics.horizontalAdvance(box.windowTitle()) * 3 / 2 + 6 * (metrics.height() + 10);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleBar, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
            grid->columnCount());
}

} // namespace

void showMessage(MessageIcon icon, const QString& text)
{
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Information,
        kMessageTitle, text, QMessageBox::Ok);
    frameBox(box);
    keepOffTaskbar(box);
    box.exec();
}

QWidget* showNotice(const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Information, kMessageTitle, text, QMessageBox::Ok);
    frameBox(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    keepOffTaskbar(*box);
    box->show();
    return box;
}

} // namespace toolkit
