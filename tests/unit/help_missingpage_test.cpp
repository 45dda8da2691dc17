/*
 * Renders the missing-page note through a QTextDocument and reads it back as plain text, once for
 * the start page and once for another page, so the checks see what a reader would see.
 */
#include "help/missingpage.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

TEST(MissingPageNoteTest, SaysWhatIsMissingAndShowsThePathAsText)
{
    struct Case {
        const char* name;
        bool isStartPage;
        QString heading;
        QString other;
    };
    const Case cases[] = {
        { "start page", true, QStringLiteral("Справка не установлена"), QStringLiteral("Страница справки не найдена") },
        { "other page", false, QStringLiteral("Страница справки не найдена"), QStringLiteral("Справка не установлена") },
    };
    // The path survives only if the note escapes "<&>" for HTML and does not let a later
    // placeholder substitution replace the "%1".
    const QString path = QStringLiteral("/opt/часы <&> %1/Help/Index.htm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument page;
        page.setHtml(help::missingPageNote(path, c.isStartPage));
        const QString text = page.toPlainText();
        EXPECT_TRUE(text.contains(c.heading));
        EXPECT_FALSE(text.contains(c.other));
        EXPECT_TRUE(text.contains(path)) << text.toStdString();
    }
}

} // namespace
