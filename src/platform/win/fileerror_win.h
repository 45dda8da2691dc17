#pragma once

#include "platform/fileerror.h"

namespace platform {

// The cause a Windows error code (GetLastError) names.
FileError fileErrorOf(unsigned long code);

} // namespace platform
