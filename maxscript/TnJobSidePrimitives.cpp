#include "maxscript/TnJobSidePrimitives.h"

#include <cstdlib>

Value* tnAbortMax(Value**, int) { std::exit(1); }
