// What the primitives share beyond the value converters: their arguments as texts, the report of
// a failure to the host, and the frame that keeps a result array safe from the host's collector
// while a primitive fills it.
#pragma once

#include "core/TnOptionParser.h"
#include "core/TnStringList.h"
#include "maxscript/TnResultAllowance.h"
#include "maxscript/TnValueConversion.h"
#include "model/job/TnJob.h"
#include "platform/scripthost/ScriptThreadLocals.h"
#include "platform/scripthost/ScriptValue.h"

// The arguments as texts, in order: a String's text, an Integer's decimal text, a Float's text
// with six decimals (2.5 gives "2.500000"); arguments of other kinds are dropped.
void appendArgumentTexts(Value** args, int count, TnStringList& texts);

// True when the parser took the flag among the arguments.
[[nodiscard]] bool flagGiven(const TnOptionParser& parser, const char* flag);

// Reports the message through the host's runtime error, without raising it.
void reportFailure(const char* message);
// The answer of a primitive whose request failed: the report "couldn't obtain data from
// supervisor.", then `undefined`, which the script can tell apart from an empty answer.
Value* supervisorFailure();
// The answer of a primitive whose arguments the conversion refused: its report, then `undefined`.
// Nothing was sent.
Value* valueRefused(const TnValueConversion& conversion);
// The value a primitive made of what arrived, while it stayed within the allowance; past it the
// report "answer refused: its values would take more memory than the bytes that brought it
// allow", then `undefined`, and the host is free to collect what was made.
Value* allowedResult(Value* made, const TnResultAllowance& allowance);

// Links a frame into the calling thread's frame chain for the life of the object, protecting the
// result array once it is set; the previous frame link is put back however the primitive ends.
class TnResultFrame {
 public:
  TnResultFrame();
  ~TnResultFrame();
  TnResultFrame(const TnResultFrame&) = delete;
  TnResultFrame& operator=(const TnResultFrame&) = delete;

  // A new, empty result array, protected by the frame.
  [[nodiscard]] Array* protectNewArray();
  // Protects the value the primitive built.
  void protect(Value* value) { frame_.value = value; }
  // Stores the protected value as the thread's current result and returns it.
  Value* finish();
  // The same while the values made stayed within the allowance (allowedResult).
  Value* finish(const TnResultAllowance& allowance);

 private:
  ScriptThreadLocals* locals_;
  ValueFrame frame_;
};

// Appends each job's Hash array to the result, in order, while the allowance holds: the number of
// jobs appended, each whole.
int appendWholeJobs(Array& result, const TnJobList& jobs, TnResultAllowance& allowance);
// The jobs as a primitive's result: a plain array (no tag) of their Hash arrays, protected by a
// frame while it is filled, and stored as the thread's current result; within the allowance, as
// TnResultFrame::finish says.
Value* jobListResult(const TnJobList& jobs, TnResultAllowance& allowance);
