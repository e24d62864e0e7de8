// The primitives that need no supervisor: the library's version, and frame ranges expanded into
// frames and split into chunks, each returned as a tagged array of Hash arrays with the one key
// "name".
#pragma once

#include "platform/scripthost/ScriptValue.h"

// The arguments' texts joined with "," and expanded in the order given; each frame's leading
// integer as its name.
Value* tnGenFrames(Value** args, int count);
// The first argument is the chunk size, the later Strings and Integers join into a range text
// without separator; each chunk's range text as its name.
Value* tnGenChunks(Value** args, int count);
// The String of the library's version text; arguments are ignored.
Value* tnVersion(Value** args, int count);
