#pragma once

#include "platform/fileerror.h"

#include <QString>

namespace toolkit {

// A path as the platform layer takes it: UTF-16 with native separators on Windows, the
// locale's bytes elsewhere.
platform::NativePath nativePath(const QString& path);

} // namespace toolkit
