#pragma once

namespace menu {

// Where the highlight goes when an arrow key is pressed: from label `lit` (-1 for none) one
// step up (`step` -1) or down (+1) among `count` labels. Down from none lights the first
// label, Up from none the last; a step past either end comes round to the other.
int labelAfterArrow(int lit, int step, int count);

} // namespace menu
