#pragma once

#include <optional>
#include <span>
#include <string>

namespace standin {

struct Options {
    int taskbarHeight = 30;
    int clockWidth = 60;
    int clockHeight = 30;
    bool alongTop = false;
    bool withClock = true;
    bool probe = false; // print what the display offers the clock and exit
};

struct ParsedOptions {
    std::optional<Options> options; // empty when the command line is wrong or asks for help
    std::string message;            // the usage text or what was wrong
    bool helpRequested = false;
};

ParsedOptions parseOptions(std::span<const char* const> arguments);

std::string usageText();

} // namespace standin
