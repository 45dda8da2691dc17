#include "toolkit/qttranslation.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList actionTexts(QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    return texts;
}

TEST(QtTranslation, TheTextsQtDrawsAreRussianWhateverTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QLineEdit box;
    const std::unique_ptr<QMenu> english(box.createStandardContextMenu());
    ASSERT_TRUE(actionTexts(*english).contains(QStringLiteral("Copy"))) << qPrintable(actionTexts(*english).join(u','));

    toolkit::installQtTranslation(*qApp);
    const std::unique_ptr<QMenu> russian(box.createStandardContextMenu());
    EXPECT_TRUE(actionTexts(*russian).contains(QStringLiteral("Копировать"))) << qPrintable(actionTexts(*russian).join(u','));
    EXPECT_TRUE(actionTexts(*russian).contains(QStringLiteral("Вставить"))) << qPrintable(actionTexts(*russian).join(u','));

    QColorDialog dialog;
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Отмена"));
    QLocale::setDefault(QLocale::system());
    // The other tests of this program see Qt's own texts again.
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

#ifdef TRAYFACE_TRIMMED_QT_TRANSLATION
// trayface.exe carries only the contexts of what it shows: their texts are the full file's,
// Qt's others are not there.
TEST(QtTranslation, TheWindowsCopyKeepsTheTextsTheProgramShowsAndNoOthers)
{
    QTranslator full;
    QTranslator trimmed;
    ASSERT_TRUE(full.load(QStringLiteral(TRAYFACE_FULL_QT_TRANSLATION)));
    ASSERT_TRUE(trimmed.load(QStringLiteral(TRAYFACE_TRIMMED_QT_TRANSLATION)));
    const struct {
        const char* context;
        const char* source;
        bool kept;
    } cases[] = {
        { "QLineEdit", "&Paste", true },
        { "QWidgetTextControl", "Select All", true },
        { "QAbstractSpinBox", "&Step up", true },
        { "QScrollBar", "Scroll here", true },
        { "QShortcut", "Ctrl", true },
        { "QColorDialog", "Select Color", true },
        { "QPlatformTheme", "Cancel", true },
        { "QMessageBox", "Show Details...", true },
        // The Windows build's Qt has no file dialog: the system's own serves there.
        { "QFileDialog", "Open", false },
        { "QPrintDialog", "Print", false },
        { "QRegularExpression", "no error", false },
    };
    for (const auto& c : cases) {
        const QString russian = full.translate(c.context, c.source);
        ASSERT_FALSE(russian.isEmpty()) << c.context << " " << c.source << ": not in the full file";
        EXPECT_EQ(trimmed.translate(c.context, c.source), c.kept ? russian : QString()) << c.context << " " << c.source;
    }
}
#endif

} // namespace
