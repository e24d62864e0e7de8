#include "core/TnStringHash.h"

// Every operation of the string table is compiled once, here.
template class TnBaseHash<TnString>;
template class TnHash<TnString>;
