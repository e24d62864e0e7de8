#include "core/TnIntHash.h"

// Every operation of the integer table is compiled once, here.
template class TnBaseHash<int32_t>;
template class TnHash<int32_t>;
