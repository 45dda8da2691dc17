#include "toolkit/formslot.h"

#include <QTimer>

namespace toolkit {

QWidget* FormSlotBase::load()
{
    if (m_form.isNull() && m_factory)
        m_form = m_factory();
    return m_form.data();
}

QWidget* FormSlotBase::show()
{
    QWidget* form = load();
    if (form == nullptr)
        return nullptr;
    // A minimised window comes back at its normal size.
    if (form->isMinimized())
        form->showNormal();
    else
        form->show();
    form->raise();
    form->activateWindow();
    return form;
}

void FormSlotBase::unload()
{
    QWidget* form = m_form.data();
    if (form == nullptr)
        return;
    m_form = nullptr;
    // Its timers stop now; the widget itself goes once the running handler has returned.
    for (QTimer* timer : form->findChildren<QTimer*>())
        timer->stop();
    form->hide();
    form->deleteLater();
}

} // namespace toolkit
