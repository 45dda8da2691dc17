#pragma once

#include "platform/fileerror.h"

#include <QString>

namespace toolkit {

// A path in the form the platform layer's file calls take: UTF-16 with backslashes on
// Windows, the locale's bytes elsewhere.
platform::NativePath nativePath(const QString& path);

} // namespace toolkit
