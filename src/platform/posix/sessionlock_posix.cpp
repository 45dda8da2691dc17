#include "platform/sessionlock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr mode_t kPrivate = 0700;

class Descriptor final {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept
        : m_fd(other.release())
    {
    }
    Descriptor& operator=(Descriptor&&) = delete;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

std::string because(const std::string& path, int error)
{
    return path + ": " + std::strerror(error);
}

// An absolute path from the environment, or nothing.
std::string absoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

int openRetrying(int directory, const char* path, int flags, mode_t mode = 0)
{
    int fd = -1;
    do
        fd = ::openat(directory, path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

enum class Mode { AsFound, MayTighten };

// The directory at path, opened without following a link, when it is a directory of this user
// that no one else can enter or write into; otherwise nothing, and why in `problem`. A
// directory of the user's own making may have its mode tightened to 0700 (an umask or a hand
// that made it wider); a directory someone else provides, such as the runtime directory, is
// taken as it is or not at all.
Descriptor openPrivateDirectory(const std::string& path, Mode mode, std::string& problem)
{
    Descriptor dir(openRetrying(AT_FDCWD, path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK));
    if (!dir) {
        problem = errno == ELOOP || errno == ENOTDIR ? path + " is a link or not a directory" : because(path, errno);
        return Descriptor();
    }
    struct stat status {};
    if (::fstat(dir.get(), &status) != 0) {
        problem = because(path, errno);
        return Descriptor();
    }
    if (status.st_uid != ::geteuid()) {
        problem = path + " belongs to another user";
        return Descriptor();
    }
    if ((status.st_mode & 07777) != kPrivate) {
        if (mode == Mode::AsFound || ::fchmod(dir.get(), kPrivate) != 0) {
            problem = path + " is open to other users";
            return Descriptor();
        }
    }
    return dir;
}

// The user's cache folder, as the XDG base directories name it.
std::string userCacheDirectory()
{
    if (std::string cache = absoluteVariable("XDG_CACHE_HOME"); !cache.empty())
        return cache;
    std::string home = absoluteVariable("HOME");
    if (home.empty()) {
        if (const passwd* user = ::getpwuid(::geteuid()); user != nullptr && user->pw_dir != nullptr)
            home = user->pw_dir;
    }
    return home.empty() || home[0] != '/' ? std::string() : home + "/.cache";
}

// Creates the folders of path that are missing, each for the user alone.
void makeFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        ::mkdir(prefix.c_str(), kPrivate);
        if (slash == std::string::npos)
            return;
    }
}

// Where the lock may live: the runtime directory when it is the user's alone, else a folder of
// the program's own in the user's cache. Never a shared folder such as /tmp, where another user
// could take the name first.
Descriptor openLockDirectory(std::string& problem)
{
    std::string runtimeProblem = "XDG_RUNTIME_DIR is not set";
    if (const std::string runtime = absoluteVariable("XDG_RUNTIME_DIR"); !runtime.empty()) {
        Descriptor dir = openPrivateDirectory(runtime, Mode::AsFound, runtimeProblem);
        if (dir)
            return dir;
    }
    const std::string cache = userCacheDirectory();
    if (cache.empty()) {
        problem = runtimeProblem + "; no home folder";
        return Descriptor();
    }
    const std::string own = cache + "/trayface";
    makeFolders(own);
    std::string ownProblem;
    Descriptor dir = openPrivateDirectory(own, Mode::MayTighten, ownProblem);
    if (!dir)
        problem = runtimeProblem + "; " + ownProblem;
    return dir;
}

class PosixSessionLock final : public SessionLock {
public:
    explicit PosixSessionLock(std::string name)
        : m_name(std::move(name))
    {
    }

    Outcome take() override
    {
        if (m_file)
            return Outcome::Taken;
        Descriptor dir = openLockDirectory(m_problem);
        if (!dir)
            return Outcome::Untrusted;
        // Only a regular file is opened: a FIFO would block, a device might act on the open.
        struct stat status {};
        if (::fstatat(dir.get(), m_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(status.st_mode))
            return untrusted("the lock " + m_name + " is not a regular file");
        Descriptor file(openRetrying(dir.get(), m_name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0600));
        if (!file)
            return untrusted(because(m_name, errno));
        if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
            return untrusted("the lock " + m_name + " is not a file of the user's");
        // flock belongs to the open file: the system lets go of it when the holder ends, and a
        // started program does not inherit the descriptor (close-on-exec).
        int locked = -1;
        do
            locked = ::flock(file.get(), LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0)
            return errno == EWOULDBLOCK ? Outcome::HeldByAnother : untrusted(because(m_name, errno));
        m_file.reset(file.release());
        return Outcome::Taken;
    }

    const std::string& problem() const override { return m_problem; }

private:
    Outcome untrusted(std::string why)
    {
        m_problem = std::move(why);
        return Outcome::Untrusted;
    }

    std::string m_name;
    std::string m_problem;
    Descriptor m_file;
};

} // namespace

std::unique_ptr<SessionLock> createSessionLock(const std::string& name)
{
    return std::make_unique<PosixSessionLock>(name);
}

} // namespace platform
