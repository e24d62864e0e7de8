// The console prompt for a password: the prompt on its own line, then the bytes typed, read
// without echo, up to the first carriage return or line feed or the end of the input. The echo
// is put back as it was whatever happens, and the text never lives outside a secure string.
#pragma once

#include "core/TnString.h"

// The password typed after the prompt, without its line end; a secure string (wiped when
// freed). Every other byte, a backspace too, is part of it.
[[nodiscard]] TnString readPassword(const char* prompt);
