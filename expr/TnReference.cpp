/*
 * Base resolver: each name is its own value and always true.
 */
#include "expr/TnReference.h"

void TnReference::value(const TnString& name, TnString& out) { out = name; }

bool TnReference::isTrue(const TnString&) { return true; }

bool TnReference::exists(const TnString& name) { return name.contains("bleh"); }
