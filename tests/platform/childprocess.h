#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A program the test runs beside itself, with its stdout in a pipe. It dies with the test
// process, and the destructor ends it (SIGTERM, then SIGKILL).
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs command[0] (searched in PATH); false when it cannot be started. With quietStderr
    // its stderr goes to /dev/null.
    bool start(const std::vector<std::string>& command, bool quietStderr = false);

    // The next line of its stdout without the newline; nothing at end of file or timeout.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);

    // SIGTERM, waits (SIGKILL after a few seconds) and returns the exit code, or 128 plus the
    // signal that ended it.
    int stop();

    bool running() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
    int m_stdout = -1;
    std::string m_pending;
};

} // namespace testsupport
