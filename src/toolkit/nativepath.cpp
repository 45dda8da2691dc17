#include "toolkit/nativepath.h"

#include <QDir>
#include <QFile>

namespace toolkit {

platform::NativePath nativePath(const QString& path)
{
#ifdef _WIN32
    return QDir::toNativeSeparators(path).toStdWString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

} // namespace toolkit
