#include "app/session.h"

#include "clock/frmmain.h"
#include "editor/frmskins.h"
#include "help/frmhelp.h"
#include "menu/frmmenu.h"

namespace {

// A window is built from its design state and then runs its load step.
template <class Form>
void buildWith(toolkit::FormSlot<Form>& slot, Session& session)
{
    slot.setFactory([&session] {
        auto* form = new Form(session);
        form->load();
        return form;
    });
}

} // namespace

Session::Session(Environment environment)
    : m_environment(std::move(environment))
{
    buildWith(frmMain, *this);
    buildWith(frmMenu, *this);
    buildWith(frmSkins, *this);
    buildWith(frmHelp, *this);
}

Session::~Session()
{
    for (toolkit::FormSlotBase* slot : std::initializer_list<toolkit::FormSlotBase*> { &frmHelp, &frmSkins, &frmMenu, &frmMain })
        delete slot->widget();
}
