/*
 * Builds paths by plain concatenation, so the relative part must begin with its own separator;
 * appPath adds none.
 */
#include "toolkit/apppath.h"

#include <QCoreApplication>
#include <QDir>

namespace toolkit {

QString appPath(const QString& appDir, QStringView relative)
{
    QString part = relative.toString();
    part.replace(QLatin1Char('\\'), QDir::separator());
    return appDir + part;
}

QString executableDirectory()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

} // namespace toolkit
