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

} // namespace
