// Waits for a window to show, for the Windows benchmark: polls the window tree every 2 ms and
// prints "shown" the moment a visible window with the title is there: a child of a window of
// the parent class when one is given (a face docked into the taskbar's clock), a top-level
// window otherwise. Prints "ready" once it polls, so the program to watch is started after
// it; "timeout" and exit code 1 when nothing shows in time.
//
//   window_shown <title> <timeout ms> [<parent class>]

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Search {
    const char* title = nullptr;
    const char* parentClass = nullptr;
    bool found = false;
};

bool hasTitle(HWND window, const char* title)
{
    char text[128] {};
    GetWindowTextA(window, text, sizeof text);
    return std::strcmp(text, title) == 0;
}

BOOL CALLBACK visitChild(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    char parentClass[64] {};
    GetClassNameA(GetParent(window), parentClass, sizeof parentClass);
    search->found = std::strcmp(parentClass, search->parentClass) == 0 && IsWindowVisible(window)
        && hasTitle(window, search->title);
    return !search->found;
}

BOOL CALLBACK visitTopLevel(HWND window, LPARAM data)
{
    // EnumChildWindows goes through all the descendants, the clock's children among them.
    EnumChildWindows(window, visitChild, data);
    return !reinterpret_cast<Search*>(data)->found;
}

bool shown(Search& search)
{
    if (search.parentClass == nullptr) {
        const HWND window = FindWindowA(nullptr, search.title);
        return window != nullptr && IsWindowVisible(window);
    }
    EnumWindows(visitTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_shown <title> <timeout ms> [<parent class>]\n");
        return 2;
    }
    Search search;
    search.title = argv[1];
    search.parentClass = argc > 3 ? argv[3] : nullptr;
    const ULONGLONG deadline = GetTickCount64() + std::strtoull(argv[2], nullptr, 10);
    std::printf("ready\n");
    std::fflush(stdout);
    while (GetTickCount64() < deadline) {
        if (shown(search)) {
            std::printf("shown\n");
            std::fflush(stdout);
            return 0;
        }
        Sleep(2);
    }
    std::printf("timeout\n");
    return 1;
}
