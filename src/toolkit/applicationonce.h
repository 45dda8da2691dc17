#pragma once

#include <QCoreApplication>

namespace toolkit {

// A value made on its first use and then shared for the rest of the application's life: the
// pictures, icons and cursors of a window that is built anew at each opening. The window
// system keeps what it derives from a pixmap (an icon's scaled pictures, a cursor) under that
// pixmap's identity, so artwork made again at every opening piles up there. The value goes
// when the application ends, while the window system can still release it. There is one value
// per type: give each window's artwork a type of its own.
template <class Value>
const Value& madeOncePerApplication(Value (*make)())
{
    static Value* value = nullptr;
    if (value == nullptr) {
        value = new Value(make());
        qAddPostRoutine([] {
            delete value;
            value = nullptr;
        });
    }
    return *value;
}

} // namespace toolkit
