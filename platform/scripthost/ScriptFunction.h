// The host's global functions and their registry. Constructing a `Primitive` with a name and an
// implementation makes the function known to the host, in the order of construction; destroying
// it (through the `Function` destructor) takes it out again, so a plug-in's functions come with
// its loading and go with its unloading.
#pragma once

#include <string>

#include "platform/scripthost/ScriptValue.h"

// What a primitive runs: the call's arguments (`count` of them) in, a host value out.
using PrimitiveImplementation = Value* (*)(Value** arguments, int count);

class Function : public Value {
 public:
  explicit Function(const char* name);
  // Leaves the registry, if the function is in it.
  ~Function() override;

  const ValueClass& classOf() const override { return Function_class; }
  void printOn(std::string& out, int depthLeft, int64_t& elementsLeft) const override;

  const char* name() const { return name_.c_str(); }
  virtual Value* apply(Value** arguments, int count) = 0;

 private:
  std::string name_;
};

class Primitive : public Function {
 public:
  // Registers the function under `name` (case as written).
  Primitive(const char* name, PrimitiveImplementation implementation, int flags = 0);

  Value* apply(Value** arguments, int count) override;
  int flags() const { return flags_; }

 private:
  PrimitiveImplementation implementation_;
  int flags_;
};

// The host's side.
//
// The registered functions in the order they were registered.
int registeredFunctionCount();
// The function at `index`, or none outside 0 to count - 1.
Function* registeredFunctionAt(int index);
// The function registered last under exactly this name (a later registration hides an earlier
// one until it leaves), or none.
Function* findFunction(const char* name);
// Calls the function on the calling thread with its record entered. A function that leaves its
// value frame linked has the chain put back and a runtime error reported; no result counts as
// `undefined`.
Value* callFunction(Function& function, Value** arguments, int count);
