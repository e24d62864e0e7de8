#include "platform/scripthost/ScriptThreadLocals.h"

#include <cstdio>
#include <cstdlib>

pthread_key_t thread_locals_index;

namespace {

// Creates the slot when the host's library loads, before any plug-in can ask for it.
struct SlotCreation {
  SlotCreation() {
    if (pthread_key_create(&thread_locals_index, nullptr) != 0) {
      std::fputs("the script host cannot create its thread-local slot\n", stderr);
      std::abort();
    }
  }
} slotCreation;

// Each thread's record lives with the thread, so nothing is freed when it ends.
thread_local ScriptThreadLocals record;

}  // namespace

ScriptThreadLocals& hostThreadLocals() {
  if (pthread_getspecific(thread_locals_index) == nullptr) {
    pthread_setspecific(thread_locals_index, &record);
  }
  return record;
}
