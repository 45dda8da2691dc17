#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace toolkit {

// A window that exists at most once. show() loads it when it is not loaded (the factory builds
// it from its design state and runs its load step) and then makes it visible and active;
// showing a loaded window only brings it forward, restored when it was minimised. unload() destroys it, safely also from
// inside one of its own handlers; the next show builds it afresh.
class FormSlotBase {
public:
    using Factory = std::function<QWidget*()>;

    void setFactory(Factory factory) { m_factory = std::move(factory); }

    bool isLoaded() const { return !m_form.isNull(); }
    QWidget* widget() const { return m_form.data(); }

    QWidget* load();
    QWidget* show();
    void unload();

private:
    Factory m_factory;
    QPointer<QWidget> m_form;
};

template <class Form>
class FormSlot final : public FormSlotBase {
public:
    // Needs the complete type; load() and show() do not.
    Form* get() const { return static_cast<Form*>(widget()); }
};

} // namespace toolkit
