/*
 * Gives the primitives their argument texts, their failure answers and a frame that keeps a result
 * reachable by the host's collector while it is filled. A frame links itself into the thread's
 * chain when made and unlinks when destroyed. A job list is filled by appendWholeJobs, which stops
 * at the first job that spends the allowance; finish with that allowance then answers `undefined`
 * instead of the partial array.
 */
#include "maxscript/TnPrimitiveSupport.h"

#include <cstdio>

#include "maxscript/TnHostValues.h"
#include "maxscript/TnJobValues.h"
#include "platform/scripthost/ScriptError.h"

namespace {

void appendFloatText(float value, TnStringList& texts) {
  char text[64];
  // The 64-byte buffer holds any float in %f form: the largest finite float writes 39 digits, a
  // sign, a point and six decimals.
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  texts.append(new TnString(text));
}

}  // namespace

void appendArgumentTexts(Value** args, int count, TnStringList& texts) {
  for (int i = 0; i < count; ++i) {
    const Value* arg = args[i];
    if (isString(arg)) {
      texts.append(new TnString(arg->toText()));
    } else if (isInteger(arg)) {
      texts.append(new TnString(static_cast<int>(arg->toInteger())));
    } else if (arg != nullptr && arg->isA(Float_class)) {
      appendFloatText(arg->toFloat(), texts);
    }
  }
}

bool flagGiven(const TnOptionParser& parser, const char* flag) {
  bool given = false;
  // The flag counts only when the call succeeds and also sets `given`; a failed call leaves
  // `given` false.
  return parser.isSet(flag, given) && given;
}

// The error is destroyed at the end of the statement and never thrown, so the primitive goes on to
// return its own answer.
void reportFailure(const char* message) { const RuntimeError report(message); }

Value* supervisorFailure() {
  reportFailure("couldn't obtain data from supervisor.");
  return &undefined;
}

Value* valueRefused(const TnValueConversion& conversion) {
  reportFailure(conversion.refusalText());
  return &undefined;
}

Value* allowedResult(Value* made, const TnResultAllowance& allowance) {
  if (!allowance.spent()) return made;
  reportFailure(
      "answer refused: its values would take more memory than the bytes that brought it "
      "allow");
  return &undefined;
}

TnResultFrame::TnResultFrame() : locals_(currentThreadLocals()) {
  frame_.count = 1;
  // Without thread locals the frame stays unlinked: protect and finish still work on frame_, and
  // the destructor restores nothing.
  if (locals_ == nullptr) return;
  frame_.previous = locals_->currentFrame;
  locals_->currentFrame = &frame_;
}

TnResultFrame::~TnResultFrame() {
  if (locals_ != nullptr) locals_->currentFrame = frame_.previous;
}

Array* TnResultFrame::protectNewArray() {
  Array* array = newArray();
  protect(array);
  return array;
}

Value* TnResultFrame::finish() {
  if (locals_ != nullptr) locals_->currentResult = frame_.value;
  return frame_.value;
}

Value* TnResultFrame::finish(const TnResultAllowance& allowance) {
  return allowance.spent() ? allowedResult(frame_.value, allowance) : finish();
}

int appendWholeJobs(Array& result, const TnJobList& jobs, TnResultAllowance& allowance) {
  int whole = 0;
  for (; whole < jobs.count(); ++whole) {
    Array* hash = jobToHash(*jobs.at(whole), allowance);
    // A job whose Hash array spent the allowance is not appended, so the count names only whole
    // jobs: with three jobs and the second spending it, 1 is returned.
    if (allowance.spent()) break;
    result.append(hash);
  }
  return whole;
}

Value* jobListResult(const TnJobList& jobs, TnResultAllowance& allowance) {
  TnResultFrame frame;
  static_cast<void>(appendWholeJobs(*frame.protectNewArray(), jobs, allowance));
  return frame.finish(allowance);
}
