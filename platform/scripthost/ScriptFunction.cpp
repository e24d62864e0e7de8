/*
 * A mutex-guarded vector of Function pointers, allocated once and never freed, is the registry.
 * Primitive's constructor appends to it, Function's destructor removes from it, and lookups scan
 * it under the same lock. callFunction wraps apply and checks that the thread's current value
 * frame is the same after the call as before.
 */
#include "platform/scripthost/ScriptFunction.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/scripthost/ScriptError.h"
#include "platform/scripthost/ScriptThreadLocals.h"

namespace {

struct Registry {
  std::mutex lock;
  std::vector<Function*> functions;
};

// Never destroyed: a plug-in still loaded when the process ends leaves it after the host's own
// globals are gone.
Registry& registry() {
  static Registry* const shared = new Registry();
  return *shared;
}

void enter(Function* function) {
  Registry& shared = registry();
  const std::lock_guard<std::mutex> hold(shared.lock);
  shared.functions.push_back(function);
}

void leave(Function* function) {
  Registry& shared = registry();
  const std::lock_guard<std::mutex> hold(shared.lock);
  auto& functions = shared.functions;
  // Removes every copy of the pointer; a Function that never entered leaves the vector unchanged.
  functions.erase(std::remove(functions.begin(), functions.end(), function), functions.end());
}

}  // namespace

Function::Function(const char* name) : name_(name != nullptr ? name : "") {}

Function::~Function() { leave(this); }

void Function::printOn(std::string& out, int, int64_t&) const { out += name_ + "()"; }

Primitive::Primitive(const char* name, PrimitiveImplementation implementation, int flags)
    : Function(name), implementation_(implementation), flags_(flags) {
  // Registration happens only here, so a Function built by another subclass is never listed.
  enter(this);
}

Value* Primitive::apply(Value** arguments, int count) {
  // A primitive without an implementation yields the shared undefined value instead of a call
  // through null.
  if (implementation_ == nullptr) return &undefined;
  return implementation_(arguments, count);
}

int registeredFunctionCount() {
  Registry& shared = registry();
  const std::lock_guard<std::mutex> hold(shared.lock);
  return static_cast<int>(shared.functions.size());
}

Function* registeredFunctionAt(int index) {
  Registry& shared = registry();
  const std::lock_guard<std::mutex> hold(shared.lock);
  if (index < 0 || static_cast<size_t>(index) >= shared.functions.size()) return nullptr;
  return shared.functions[static_cast<size_t>(index)];
}

Function* findFunction(const char* name) {
  Registry& shared = registry();
  const std::lock_guard<std::mutex> hold(shared.lock);
  const auto& functions = shared.functions;
  // Searching from the back finds the latest registration: with two "print" entries, the second is
  // returned.
  for (auto at = functions.rbegin(); at != functions.rend(); ++at) {
    if (std::strcmp((*at)->name(), name) == 0) return *at;
  }
  return nullptr;
}

Value* callFunction(Function& function, Value** arguments, int count) {
  ScriptThreadLocals& locals = hostThreadLocals();
  ValueFrame* const frameBefore = locals.currentFrame;
  Value* result = function.apply(arguments, count);
  if (locals.currentFrame != frameBefore) {
    locals.currentFrame = frameBefore;
    const std::string message = std::string(function.name()) + " left a value frame linked";
    // Constructing the error is what records the message; it is never thrown.
    const RuntimeError report(message.c_str());
  }
  return result != nullptr ? result : &undefined;
}
