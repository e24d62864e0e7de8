// What the host looks up in a plug-in's shared object: five entry points, `LibInit` under its
// C++ name (a function taking nothing and returning nothing) and the other four under their
// plain names.
#pragma once

#include <cstdint>

// A plug-in's class descriptor; this host asks for them but does nothing with them.
class ClassDesc;

inline constexpr const char* kLibInitSymbol = "_Z7LibInitv";
inline constexpr const char* kLibDescriptionSymbol = "LibDescription";
inline constexpr const char* kLibVersionSymbol = "LibVersion";
inline constexpr const char* kLibNumberClassesSymbol = "LibNumberClasses";
inline constexpr const char* kLibClassDescSymbol = "LibClassDesc";

using LibInitFunction = void (*)();
using LibDescriptionFunction = const char* (*)();
using LibVersionFunction = uint32_t (*)();
using LibNumberClassesFunction = int (*)();
using LibClassDescFunction = ClassDesc* (*)(int index);
