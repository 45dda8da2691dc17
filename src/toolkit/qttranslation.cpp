#include "toolkit/qttranslation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace toolkit {

void installQtTranslation(QCoreApplication& application)
{
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral(":/translations/qtbase_ru.qm")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace toolkit
