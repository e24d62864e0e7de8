// The stand-in host's services: its collector, registry, calls, runtime errors and thread records.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/scripthost/ScriptCollector.h"
#include "platform/scripthost/ScriptError.h"
#include "platform/scripthost/ScriptFunction.h"
#include "platform/scripthost/ScriptThreadLocals.h"
#include "platform/scripthost/ScriptValue.h"

namespace {

class ScriptHostTest : public testing::Test {
 protected:
  // Starts each test with no live values and no runtime errors left by earlier tests.
  void SetUp() override {
    collectValues();
    takeRuntimeErrors();
  }
  // Values a test leaves alive are collected, so the next test's counts start at zero.
  void TearDown() override { collectValues(); }
};

// Counts its destructions, so a test sees what the collector destroys.
class Counted : public Value {
 public:
  ~Counted() override { ++destroyed; }
  const ValueClass& classOf() const override { return Undefined_class; }
  void printOn(std::string& out, int, int64_t&) const override { out += "counted"; }

  static inline int destroyed = 0;
};

// Values made in a call that has returned by the time they are read.
Array* makeValues() {
  auto* text = new (heap_alloc(sizeof(String))) String("kept");
  auto* number = new (stack_alloc(sizeof(Integer))) Integer(7);
  auto* array = new (heap_alloc(sizeof(Array))) Array();
  array->append(text);
  array->append(number);
  return array;
}

TEST_F(ScriptHostTest, ValuesOutliveTheirCallUntilTheHostCollects) {
  const Array* made = makeValues();
  EXPECT_EQ(liveValueCount(), 3u);
  EXPECT_EQ(printValue(*made), R"(#("kept", 7))");
  collectValues();
  EXPECT_EQ(liveValueCount(), 0u);

  // Only values constructed in the collector's storage are its to destroy; storage left without
  // a value is freed without a destructor.
  Counted::destroyed = 0;
  // Counted::destroyed reaches 2. The stack object's scope end counts one, and the value built in
  // storage counts one at collection. The bare 16 bytes hold no value and run no destructor.
  void* storage = heap_alloc(sizeof(Counted));
  { const Counted onTheStack; }
  new (storage) Counted();
  heap_alloc(16);
  collectValues();
  EXPECT_EQ(Counted::destroyed, 2);
}

Value* countArguments(Value**, int count) {
  // The result is built in collector storage, so it is still valid after the call returns.
  return new (stack_alloc(sizeof(Integer))) Integer(count);
}

std::vector<std::string> registeredNames() {
  std::vector<std::string> names;
  for (int i = 0; i < registeredFunctionCount(); ++i)
    names.push_back(registeredFunctionAt(i)->name());
  return names;
}

// Each constructor registers its Primitive and keeps the order, and duplicate names are allowed.
// findFunction matches case-sensitively and gives the latest of a name. Destroying it uncovers the
// earlier one, and an index past the end gives null.
TEST_F(ScriptHostTest, PrimitivesRegisterInOrderAndLeaveWhenDestroyed) {
  ASSERT_EQ(registeredFunctionCount(), 0);
  auto first = std::make_unique<Primitive>("alpha", countArguments);
  auto second = std::make_unique<Primitive>("beta", countArguments);
  auto third = std::make_unique<Primitive>("alpha", countArguments);
  EXPECT_EQ(registeredNames(), (std::vector<std::string>{"alpha", "beta", "alpha"}));
  EXPECT_EQ(registeredFunctionAt(3), nullptr);
  EXPECT_EQ(findFunction("alpha"), third.get());
  EXPECT_EQ(findFunction("Alpha"), nullptr);
  EXPECT_EQ(printValue(*second), "beta()");

  third.reset();
  EXPECT_EQ(findFunction("alpha"), first.get());
  second.reset();
  EXPECT_EQ(registeredNames(), std::vector<std::string>{"alpha"});
  first.reset();
  EXPECT_EQ(registeredFunctionCount(), 0);
}

// callFunction turns a null result into &undefined, as the check at 407 shows.
Value* returnNothing(Value**, int) { return nullptr; }

// Follows the host's protocol for a result filled over many calls.
Value* protectedResult(Value**, int) {
  // The frame names the array while strings are added to it, and it is unlinked before returning,
  // so the chain is whole again. currentResult keeps naming the array after the call, until
  // collectValues clears it (416).
  ScriptThreadLocals* locals = currentThreadLocals();
  ValueFrame frame{1, locals->currentFrame, nullptr};
  locals->currentFrame = &frame;
  auto* result = new (heap_alloc(sizeof(Array))) Array();
  frame.value = result;
  result->append(new (heap_alloc(sizeof(String))) String("Array"));
  locals->currentResult = result;
  locals->currentFrame = frame.previous;
  return result;
}

// Forgets to put the previous frame back.
Value* leaveFrameLinked(Value**, int) {
  // The frame is static so the link stays valid. callFunction reports the frame it finds still
  // linked and resets currentFrame to null (420-421).
  static ValueFrame frame;
  frame.previous = currentThreadLocals()->currentFrame;
  currentThreadLocals()->currentFrame = &frame;
  return &undefined;
}

// Each RuntimeError records its message in order as it is constructed, a null one as "". Taking
// the errors empties the list (425-426).
Value* reportTwice(Value**, int) {
  const RuntimeError first("first");
  EXPECT_STREQ(first.message(), "first");
  RuntimeError(nullptr);
  return &undefined;
}

TEST_F(ScriptHostTest, CallsRunWithTheThreadRecordAndKeepItsChainWhole) {
  Primitive counting("counting", countArguments);
  Value* arguments[] = {&undefined, &undefined};
  EXPECT_EQ(callFunction(counting, arguments, 2)->toInteger(), 2);

  Primitive nothing("nothing", returnNothing);
  EXPECT_EQ(callFunction(nothing, nullptr, 0), &undefined);

  Primitive filling("filling", protectedResult);
  const Value* result = callFunction(filling, nullptr, 0);
  EXPECT_EQ(printValue(*result), R"(#("Array"))");
  EXPECT_EQ(hostThreadLocals().currentResult, result);
  EXPECT_EQ(hostThreadLocals().currentFrame, nullptr);
  EXPECT_TRUE(takeRuntimeErrors().empty());
  collectValues();
  EXPECT_EQ(hostThreadLocals().currentResult, nullptr);

  Primitive leaking("leaking", leaveFrameLinked);
  callFunction(leaking, nullptr, 0);
  EXPECT_EQ(hostThreadLocals().currentFrame, nullptr);
  EXPECT_EQ(takeRuntimeErrors(), std::vector<std::string>{"leaking left a value frame linked"});

  Primitive reporting("reporting", reportTwice);
  callFunction(reporting, nullptr, 0);
  EXPECT_EQ(takeRuntimeErrors(), (std::vector<std::string>{"first", ""}));
  EXPECT_TRUE(takeRuntimeErrors().empty());
}

// A new thread has no record until hostThreadLocals makes one. Its errors are its own: the main
// thread's error is not seen there and is still waiting after join. theirErrors starts at 1, so
// the check fails if the thread never set it.
TEST_F(ScriptHostTest, EveryThreadHasItsOwnRecordAndErrors) {
  const ScriptThreadLocals* mine = &hostThreadLocals();
  EXPECT_EQ(currentThreadLocals(), mine);
  const RuntimeError here("on the main thread");
  bool absentAtFirst = false;
  const ScriptThreadLocals* theirs = nullptr;
  size_t theirErrors = 1;
  std::thread other([&] {
    absentAtFirst = currentThreadLocals() == nullptr;
    theirs = &hostThreadLocals();
    theirErrors = takeRuntimeErrors().size();
  });
  other.join();
  EXPECT_TRUE(absentAtFirst);
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(theirErrors, 0u);
  EXPECT_EQ(takeRuntimeErrors(), std::vector<std::string>{"on the main thread"});
}

}  // namespace
