// Where a followed link of a help page goes: the view, the user's own programs, or nowhere.
#include "help/linkpolicy.h"

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using help::LinkAction;

#ifdef Q_OS_WIN
// The folder and the page URL have to agree: each href is resolved against the page, and the
// result is then judged against the folder. Windows gets its own pair because an absolute local
// path there starts with a drive letter.
const QString kHelp = QStringLiteral("C:/Users/u/AppData/Local/Programs/trayface/Help");
const QString kPage = QStringLiteral("file:///C:/Users/u/AppData/Local/Programs/trayface/Help/Index.htm");
#else
const QString kHelp = QStringLiteral("/opt/trayface/Help");
const QString kPage = QStringLiteral("file:///opt/trayface/Help/Index.htm");
#endif

TEST(LinkPolicyTest, OnlyTheHelpsOwnFilesOpenInTheViewAndOnlyWebAndMailGoOutside)
{
    struct Case {
        const char* href; // as written on the start page
        LinkAction action;
    };
    // The folder check has to work on the resolved path, not on the look of the href.
    // "./pages/../Menu.htm" contains a step up but ends at Help/Menu.htm and is shown, while
    // "../Data/Skinfont.dat" ends beside Help, in trayface/Data, and is refused.
    const Case cases[] = {
        { "Menu.htm", LinkAction::ShowInView },
        { "Menu.htm#timer", LinkAction::ShowInView },
        { "#top", LinkAction::ShowInView },
        { "pages/Deep.htm", LinkAction::ShowInView },
        { "./pages/../Menu.htm", LinkAction::ShowInView },
        { "Страница%20справки.htm", LinkAction::ShowInView },
        { "https://example.org/help", LinkAction::OpenOutside },
        { "HTTP://example.org/", LinkAction::OpenOutside },
        { "mailto:someone@example.org", LinkAction::OpenOutside },
        // A Windows path reads as the scheme "c"; the shell would run it.
        { "C:/Windows/System32/calc.exe", LinkAction::Refuse },
        { "c:\\Windows\\System32\\calc.exe", LinkAction::Refuse },
        { "file:///etc/passwd", LinkAction::Refuse },
        { "../Data/Skinfont.dat", LinkAction::Refuse },
        { "../../../../etc/passwd", LinkAction::Refuse },
        { "/etc/passwd", LinkAction::Refuse },
        { "file:///opt/trayface/HelpOther/Index.htm", LinkAction::Refuse }, // a neighbour sharing the prefix
        { "file://server/share/Index.htm", LinkAction::Refuse },
        { "javascript:alert(1)", LinkAction::Refuse },
        { "ftp://example.org/file", LinkAction::Refuse },
        { "data:text/html,<b>x</b>", LinkAction::Refuse },
        { "qrc:/help/images/home.png", LinkAction::Refuse },
        { "smb://server/share", LinkAction::Refuse },
        { "x-program:run", LinkAction::Refuse },
    };
    const QUrl page(kPage);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href);
        // Resolving comes first because a text browser does the same with a clicked link, so the
        // policy is asked about absolute URLs. The hrefs are UTF-8 literals, hence fromUtf8 for
        // the Cyrillic page name.
        EXPECT_EQ(help::linkAction(page.resolved(QUrl(QString::fromUtf8(c.href))), kHelp), c.action);
    }
}

TEST(LinkPolicyTest, TheHelpFolderItselfAndEmptyOrRelativePathsAreNotInsideIt)
{
    struct Case {
        const char* name;
        QString path;
        QString folder;
        bool inside;
    };
    // A plain prefix comparison would get several of these wrong. "/opt/t/Helper/x.htm" begins
    // with the text "/opt/t/Help", so the match has to end at a separator; the path with ".."
    // leads to /opt/t/Data/Timer.txt; and an empty folder is a prefix of whatever path is given,
    // yet must contain nothing.
    const Case cases[] = {
        { "a page", QStringLiteral("/opt/t/Help/Index.htm"), QStringLiteral("/opt/t/Help"), true },
        { "a folder given with its separator", QStringLiteral("/opt/t/Help/Index.htm"), QStringLiteral("/opt/t/Help/"), true },
        { "the folder itself", QStringLiteral("/opt/t/Help"), QStringLiteral("/opt/t/Help"), false },
        { "a way out", QStringLiteral("/opt/t/Help/../Data/Timer.txt"), QStringLiteral("/opt/t/Help"), false },
        { "a neighbour", QStringLiteral("/opt/t/Helper/x.htm"), QStringLiteral("/opt/t/Help"), false },
        { "no folder", QStringLiteral("/opt/t/Help/Index.htm"), QString(), false },
        { "a relative folder", QStringLiteral("Help/Index.htm"), QStringLiteral("Help"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(help::isInsideFolder(c.path, c.folder), c.inside);
    }
}

} // namespace
