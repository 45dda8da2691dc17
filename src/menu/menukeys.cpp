#include "menu/menukeys.h"

namespace menu {

int labelAfterArrow(int lit, int step, int count)
{
    if (count <= 0)
        return -1;
    if (lit < 0 || lit >= count)
        return step > 0 ? 0 : count - 1;
    return ((lit + step) % count + count) % count;
}

} // namespace menu
