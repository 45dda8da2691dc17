#pragma once

#include <QString>
#include <QStringView>

namespace toolkit {

// The files of the installation, as parts relative to the application directory.
inline constexpr QStringView kSkinFontFile = u"\\Data\\Skinfont.dat";
inline constexpr QStringView kSkinPictureFile = u"\\Data\\Skinpic.pic";
inline constexpr QStringView kTimerFile = u"\\Data\\Timer.txt";
inline constexpr QStringView kHelpStartPage = u"\\Help\\Index.htm";

// The application directory followed by a relative part, its backslashes turned into the
// native separator.
QString appPath(const QString& appDir, QStringView relative);

// The directory of the running executable, without a trailing separator.
QString executableDirectory();

} // namespace toolkit
