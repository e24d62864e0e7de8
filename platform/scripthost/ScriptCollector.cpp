#include "platform/scripthost/ScriptCollector.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/scripthost/ScriptThreadLocals.h"
#include "platform/scripthost/ScriptValue.h"

namespace {

// Each block of storage starts with this header; the storage after it is aligned for any value.
struct alignas(std::max_align_t) BlockHeader {
  BlockHeader* next;
  Value* value;  // none until a value is constructed in the storage
};

struct Collector {
  std::mutex lock;
  BlockHeader* blocks = nullptr;
  size_t count = 0;
};

// Never destroyed: plug-ins may still hand values over while the process ends.
Collector& collector() {
  static Collector* const shared = new Collector();
  return *shared;
}

// The storage handed out last on this thread, until a value is constructed in it.
thread_local BlockHeader* pendingBlock = nullptr;

void* storageOf(BlockHeader* block) { return block + 1; }

void* allocateBlock(size_t size) {
  auto* block = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (block == nullptr) {
    std::fputs("the script host is out of memory\n", stderr);
    std::abort();
  }
  block->value = nullptr;
  Collector& shared = collector();
  {
    const std::lock_guard<std::mutex> hold(shared.lock);
    block->next = shared.blocks;
    shared.blocks = block;
    ++shared.count;
  }
  pendingBlock = block;
  return storageOf(block);
}

}  // namespace

void* heap_alloc(size_t size) { return allocateBlock(size); }

void* stack_alloc(size_t size) { return allocateBlock(size); }

void noteValueConstructed(Value* value) {
  if (pendingBlock == nullptr || storageOf(pendingBlock) != static_cast<void*>(value)) return;
  pendingBlock->value = value;
  pendingBlock = nullptr;
}

void collectValues() {
  Collector& shared = collector();
  BlockHeader* blocks;
  {
    const std::lock_guard<std::mutex> hold(shared.lock);
    blocks = shared.blocks;
    shared.blocks = nullptr;
    shared.count = 0;
  }
  pendingBlock = nullptr;
  hostThreadLocals().currentResult = nullptr;
  while (blocks != nullptr) {
    BlockHeader* next = blocks->next;
    if (blocks->value != nullptr) blocks->value->~Value();
    std::free(blocks);
    blocks = next;
  }
}

size_t liveValueCount() {
  Collector& shared = collector();
  const std::lock_guard<std::mutex> hold(shared.lock);
  return shared.count;
}
