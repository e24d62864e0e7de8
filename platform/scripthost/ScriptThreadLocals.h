// The host's record for each thread that runs script, reached through the thread-local slot
// whose index the host exports as `thread_locals_index` (a pthread key). A function that fills a
// result over many calls into the host links a frame holding it into the current-frame chain
// while it works, then stores the finished value as the current result and puts the previous
// frame back.
#pragma once

#include <pthread.h>

class Value;

// A frame of protected values in the thread's chain.
struct ValueFrame {
  int count = 0;                   // the values it protects: 1 for the binding's frames
  ValueFrame* previous = nullptr;  // the frame that was current when this one was linked
  Value* value = nullptr;          // the protected value; none until it exists
};

struct ScriptThreadLocals {
  ValueFrame* currentFrame = nullptr;
  Value* currentResult = nullptr;
};

// The slot that holds each thread's record. The host enters a record for a thread before it
// calls a function on it.
extern pthread_key_t thread_locals_index;

// The calling thread's record, as a plug-in reaches it; none on a thread that the host never
// called a function on.
inline ScriptThreadLocals* currentThreadLocals() {
  return static_cast<ScriptThreadLocals*>(pthread_getspecific(thread_locals_index));
}

// The host's side: the calling thread's record, entered in the slot on first use.
ScriptThreadLocals& hostThreadLocals();
