// The host's collector, which owns every value a plug-in builds. A plug-in takes storage with
// `heap_alloc` (or `stack_alloc`) and constructs one value in it at once; the value outlives the
// call that made it and belongs to the host, which destroys it when it collects. The host here
// collects only between calls, when no value is in use, so a collection frees every value.
#pragma once

#include <cstddef>

class Value;

// Storage for one value on the collector's heap. The caller constructs a value in it at once
// (placement new). Ends the process with a message when no memory is left, as the host does.
void* heap_alloc(size_t size);
// Storage for one value of the calling thread's current evaluation. In this host it lives exactly
// as a heap value does: until the host next collects.
void* stack_alloc(size_t size);

// The host's side.
//
// Called by every value's constructor: a value constructed in the storage that `heap_alloc` or
// `stack_alloc` gave last on this thread is the collector's to destroy.
void noteValueConstructed(Value* value);
// Destroys every value in the collector's storage and frees the storage, and clears the calling
// thread's current result. REQUIRES: no function is running.
void collectValues();
// How many blocks of storage the collector holds.
size_t liveValueCount();
