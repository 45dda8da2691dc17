// The Win32 bounded read: only disk files, judged on the opened handle, up to the limit.

#include "platform/readregularfile.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::RegularRead;

// Exercises platform::readRegularFile on real files, a folder, devices and a named pipe. The
// fixture makes a directory under the temp folder for each test and removes it afterwards, while
// path and write place the inputs inside it. Both tests check the outcome together with the bytes,
// since a refused read must hand back no partial content.
class WinReadRegularFileTest : public ::testing::Test {
protected:
    WinReadRegularFileTest()
    {
        wchar_t temp[MAX_PATH] {};
        GetTempPathW(MAX_PATH, temp);
        // GetTempPathW ends its result with a backslash, so none is added. The process id keeps
        // parallel runs apart; tests within one process reuse the same name.
        m_dir = std::wstring(temp) + L"trayface-read-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_dir.c_str(), nullptr);
    }
    ~WinReadRegularFileTest() override
    {
        // RemoveDirectoryW takes only empty directories, so the contents go before m_dir. A test
        // that creates another name must add it here; deleting a name the test never made fails
        // harmlessly.
        for (const wchar_t* name : { L"page.htm", L"big.htm" })
            DeleteFileW(path(name).c_str());
        RemoveDirectoryW(path(L"folder.htm").c_str());
        RemoveDirectoryW(m_dir.c_str());
    }

    std::wstring path(const wchar_t* name) const { return m_dir + L"\\" + name; }

    // A failed ASSERT returns from this helper only, and the calling test carries on.
    void write(const wchar_t* name, const std::string& bytes) const
    {
        // Share mode 0 bars other opens until CloseHandle, so the handle must be closed before the
        // file is read back.
        const HANDLE file = CreateFileW(path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        ASSERT_EQ(written, bytes.size());
    }

private:
    std::wstring m_dir;
};

TEST_F(WinReadRegularFileTest, ADiskFileUpToTheLimitIsReadAndOneByteMoreIsRefused)
{
    write(L"page.htm", std::string(16, 'x'));
    write(L"big.htm", std::string(17, 'x'));
    const platform::RegularFileContents page = platform::readRegularFile(path(L"page.htm"), 16);
    EXPECT_EQ(page.outcome, RegularRead::Read);
    EXPECT_EQ(page.bytes, std::string(16, 'x'));
    const platform::RegularFileContents big = platform::readRegularFile(path(L"big.htm"), 16);
    EXPECT_EQ(big.outcome, RegularRead::TooLarge);
    EXPECT_TRUE(big.bytes.empty());
}

TEST_F(WinReadRegularFileTest, FoldersPipesDevicesAndMissingFilesAreNotRead)
{
    ASSERT_TRUE(CreateDirectoryW(path(L"folder.htm").c_str(), nullptr));
    const std::wstring pipeName = L"\\\\.\\pipe\\trayface-read-" + std::to_wstring(GetCurrentProcessId());
    // Outbound means the client end can read. Nothing is ever written, so a read attempted before
    // checking the handle's type could block.
    const HANDLE pipe = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);

    struct Case {
        const char* name;
        std::wstring file;
    };
    const Case cases[] = {
        { "a folder", path(L"folder.htm") },
        { "the null device", L"\\\\.\\NUL" },
        { "a console", L"CONIN$" },
        { "a missing file", path(L"gone.htm") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::RegularFileContents contents = platform::readRegularFile(c.file, 1024);
        // Either refusal passes, because CONIN$, for one, opens only when the process has a
        // console.
        EXPECT_TRUE(contents.outcome == RegularRead::NotRegular || contents.outcome == RegularRead::OpenFailed)
            << static_cast<int>(contents.outcome);
        EXPECT_TRUE(contents.bytes.empty());
    }
    // The pipe's one instance opens for the read, and is refused as no disk file.
    const platform::RegularFileContents fromPipe = platform::readRegularFile(pipeName, 1024);
    EXPECT_EQ(fromPipe.outcome, RegularRead::NotRegular);
    EXPECT_TRUE(fromPipe.bytes.empty());
    CloseHandle(pipe);
}

} // namespace
