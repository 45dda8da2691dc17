#pragma once

// The fixture taskbar's UI Automation tree, as Windows 11's taskbar exposes its clock: the bar,
// inside it the notification-centre button, inside that the date and time.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace fixture {

inline constexpr const wchar_t* kNotificationCentreId = L"NotificationCenterButton";
inline constexpr const wchar_t* kDateTimeId = L"DateTimeIconContent";

enum class Element { Button, DateTime };
// The element's rectangle on the screen now, for the bar.
using ElementBounds = RECT (*)(HWND bar, Element element);

// The answer to the bar's WM_GETOBJECT: its tree for the root object, 0 for anything else or
// where the system has no UI Automation.
LRESULT answerClockElement(HWND bar, WPARAM wParam, LPARAM lParam, ElementBounds bounds);

} // namespace fixture
