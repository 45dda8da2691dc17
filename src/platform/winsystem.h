#pragma once

// What the program takes from the Windows system itself rather than from Qt: text in the
// system's ANSI code page, and starting another program with a window show state. Declared
// for every build, defined only by the Windows backend; callers use it under _WIN32.

#include <optional>
#include <string>
#include <string_view>

namespace platform::win {

// Whether the system's ANSI code page has a converter at all.
bool ansiCodePageAvailable();

// Bytes in the ANSI code page as UTF-16 text, one character for each byte of a single-byte
// code page.
std::u16string ansiToUtf16(std::string_view bytes);

// The bytes of the text in the ANSI code page; nothing when a character has no byte of its
// own there (no best-fit replacement, no default character).
std::optional<std::string> utf16ToAnsi(std::u16string_view text);

// Starts the program at exactly this path, with no arguments and this process's working
// directory, its first window shown normally (SW_SHOWNORMAL); does not wait for it and keeps
// no handle. Whether the system could start it.
bool startProgramShownNormally(std::u16string_view path);

} // namespace platform::win
