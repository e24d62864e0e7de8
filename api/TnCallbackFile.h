// Callbacks from a definition file: each section that names a language and holds code becomes
// one callback, triggered by the section's name.
#pragma once

#include "core/TnString.h"
#include "model/job/TnCallback.h"

// Appends one callback per section with a "language" and a "code" value, in the file's order:
// triggers the section name, the code, the language by its name, and "max" when given. Other
// sections are skipped; a missing or unreadable file adds nothing. The list is not emptied.
void readCallbackDefinitionFile(TnCallbackList& callbacks, const TnString& file);
