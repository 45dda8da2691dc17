/*
 * Turns the command line into either a complete set of options or a message for the user.
 * Arguments are read once from left to right, and the first bad one ends the parse. The sizes are
 * compared with each other only after the loop, so the order of the flags doesn't matter.
 */
#include "options.h"

#include <charconv>
#include <string_view>

namespace standin {
namespace {

constexpr int kMaxSize = 4096;

// The whole text must be a number: "30px" fails because parsing stops before the end, "+30" and "
// 30" because from_chars takes neither sign nor space. Overflow is reported as an error, and 0 and
// negative values fail the range check.
std::optional<int> parseSize(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxSize)
        return std::nullopt;
    return value;
}

} // namespace

std::string usageText()
{
    return "usage: trayface-standin-taskbar [--height N] [--clock-width N] [--clock-height N]"
           " [--top] [--no-clock]\n"
           "       trayface-standin-taskbar --probe\n"
           "Shows a taskbar (Shell_TrayWnd > TrayNotifyWnd > TrayClockWClass) along the bottom\n"
           "edge of the screen, prints \"ready <taskbar> <notify> <clock>\" once it is drawn\n"
           "(clock 0 with --no-clock) and runs until SIGTERM or SIGINT.\n"
           "--probe shows nothing: it prints what the display already offers the clock, the first of\n"
           "\"taskbar-clock\", \"mate-clock\" (MATE's clock applet) and \"tray\" (a system tray),\n"
           "or \"none\", and exits.\n";
}

ParsedOptions parseOptions(std::span<const char* const> arguments)
{
    ParsedOptions result;
    // Filled separately and copied into the result at the very end, so every early return leaves
    // result.options empty.
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--top") {
            options.alongTop = true;
        } else if (argument == "--probe") {
            options.probe = true;
        } else if (argument == "--no-clock") {
            options.withClock = false;
        } else if (argument == "--help" || argument == "-h") {
            // Returns at once, so arguments after the help flag are not checked, while a bad one
            // before it has already failed.
            result.helpRequested = true;
            result.message = usageText();
            return result;
        } else if (argument == "--height" || argument == "--clock-width" || argument == "--clock-height") {
            if (i + 1 >= arguments.size()) {
                result.message = std::string(argument) + " needs a value";
                return result;
            }
            // Takes the next argument whatever it looks like: "--height --top" reports "--top" as
            // a bad size.
            const std::optional<int> size = parseSize(arguments[++i]);
            if (!size) {
                result.message = std::string(argument) + " needs a whole number from 1 to "
                    + std::to_string(kMaxSize) + ", not \"" + arguments[i] + "\"";
                return result;
            }
            if (argument == "--height")
                options.taskbarHeight = *size;
            else if (argument == "--clock-width")
                options.clockWidth = *size;
            else
                options.clockHeight = *size;
        } else {
            result.message = "unknown argument \"" + std::string(argument) + "\"";
            return result;
        }
    }
    // The defaults count too: "--height 24" alone fails against the default clock height of 30,
    // but passes with "--no-clock" or a smaller "--clock-height".
    if (options.withClock && options.clockHeight > options.taskbarHeight) {
        result.message = "the clock (" + std::to_string(options.clockHeight)
            + " px) is higher than the taskbar (" + std::to_string(options.taskbarHeight) + " px)";
        return result;
    }
    result.options = options;
    return result;
}

} // namespace standin
