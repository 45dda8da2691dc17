#pragma once

#include "platform/fileerror.h"

namespace platform {

// The cause an errno value names.
FileError fileErrorOf(int code);

} // namespace platform
