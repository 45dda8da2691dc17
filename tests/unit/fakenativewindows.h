#pragma once

#include "platform/nativewindows.h"

#include <map>
#include <string>
#include <vector>

// A window system of the test's own: windows by class, with parents and rectangles.
class FakeNativeWindows final : public platform::NativeWindows {
public:
    struct Window {
        platform::WindowHandle parent;
        std::string className;
        platform::ScreenRect rect;
    };

    platform::WindowHandle add(platform::WindowHandle parent, std::string className, platform::ScreenRect rect)
    {
        const platform::WindowHandle handle = m_next++;
        m_windows[handle] = { parent, std::move(className), rect };
        return handle;
    }

    // The three windows of a taskbar whose clock has the given rectangle.
    platform::WindowHandle addTaskbar(platform::ScreenRect clockRect)
    {
        const auto taskbar = add(platform::kNullWindow, "Shell_TrayWnd", { 0, clockRect.top, clockRect.right, clockRect.bottom });
        const auto notify = add(taskbar, "TrayNotifyWnd", clockRect);
        return add(notify, "TrayClockWClass", clockRect);
    }

    platform::WindowHandle findTopLevel(std::string_view className) override
    {
        return findChild(platform::kNullWindow, className);
    }

    platform::WindowHandle findChild(platform::WindowHandle parent, std::string_view className) override
    {
        searches.push_back({ parent, std::string(className) });
        for (const auto& [handle, window] : m_windows) {
            if (window.parent == parent && window.className == className)
                return handle;
        }
        return platform::kNullWindow;
    }

    std::optional<platform::ScreenRect> windowRect(platform::WindowHandle window) override
    {
        const auto it = m_windows.find(window);
        if (it == m_windows.end())
            return std::nullopt;
        return it->second.rect;
    }

    void typeKey(char letter) override { typed.push_back(letter); }

    std::vector<std::pair<platform::WindowHandle, std::string>> searches;
    std::string typed;

private:
    std::map<platform::WindowHandle, Window> m_windows;
    platform::WindowHandle m_next = 100;
};
