#include "app/session.h"

#include "clock/frmmain.h"
#include "editor/frmskins.h"
#include "help/frmhelp.h"

Session::Session(Environment environment)
    : m_environment(std::move(environment))
{
    frmMain.setFactory([this] {
        auto* form = new FrmMain(*this);
        form->load();
        return form;
    });
    frmSkins.setFactory([this] {
        auto* form = new FrmSkins(*this);
        form->load();
        return form;
    });
    frmHelp.setFactory([this] {
        auto* form = new FrmHelp(*this);
        form->load();
        return form;
    });
}

Session::~Session()
{
    for (toolkit::FormSlotBase* slot : std::initializer_list<toolkit::FormSlotBase*> { &frmHelp, &frmSkins, &frmMenu, &frmMain })
        delete slot->widget();
}
