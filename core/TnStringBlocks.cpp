#include "core/TnStringBlocks.h"

#include <atomic>
#include <cstring>
#include <new>

namespace {

// Every string made with new has this word in front of it: the block it lies in, or null.
constexpr std::size_t kCellHeader = sizeof(void*);
static_assert(alignof(TnString) <= kCellHeader, "a string after the word keeps its alignment");
constexpr std::size_t kCellSize = kCellHeader + sizeof(TnString);
// Blocks stay well below the size at which the allocator maps memory of its own for them.
constexpr int32_t kCellsPerBlock = 512;

// Strings of one block may be freed from several threads: the count of its strings still alive
// (or not yet handed out) is atomic.
struct Block {
  std::atomic<int64_t> live;
};
constexpr std::size_t kBlockHeader = (sizeof(Block) + kCellHeader - 1) / kCellHeader * kCellHeader;

char* headerOf(const TnString* string) {
  return reinterpret_cast<char*>(const_cast<TnString*>(string)) - kCellHeader;
}

}  // namespace

// ---- Strings of their own ----

void* TnString::operator new(std::size_t size) {
  char* cell = static_cast<char*>(::operator new(size + kCellHeader));
  std::memset(cell, 0, kCellHeader);
  return cell + kCellHeader;
}

void TnString::operator delete(void* string) noexcept {
  TnStringBlocks::freeString(static_cast<TnString*>(string));
}

void* TnStringBlocks::blockOf(const TnString* string) {
  void* block;
  std::memcpy(&block, headerOf(string), sizeof block);
  return block;
}

void TnStringBlocks::freeString(TnString* string) {
  if (string == nullptr) return;
  if (void* block = blockOf(string)) {
    release(block, 1);
  } else {
    ::operator delete(headerOf(string));
  }
}

// Strings in blocks are destroyed one by one and their blocks told once per run of them.
void tnDeleteAll(TnString** first, TnString** last) {
  void* pending = nullptr;
  int64_t gone = 0;
  for (; first != last; ++first) {
    TnString* string = *first;
    if (string == nullptr) continue;
    void* block = TnStringBlocks::blockOf(string);
    if (block == nullptr) {
      delete string;
      continue;
    }
    string->~TnString();
    if (block != pending) {
      if (pending != nullptr) TnStringBlocks::release(pending, gone);
      pending = block;
      gone = 0;
    }
    ++gone;
  }
  if (pending != nullptr) TnStringBlocks::release(pending, gone);
}

// ---- Blocks ----

TnStringBlocks::~TnStringBlocks() {
  if (block_ != nullptr) release(block_, left_);
}

void TnStringBlocks::release(void* block, int64_t count) {
  auto* header = static_cast<Block*>(block);
  if (count > 0 && header->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
    header->~Block();
    ::operator delete(block);
  }
}

bool TnStringBlocks::startBlock() {
  void* block = ::operator new(kBlockHeader + kCellsPerBlock * kCellSize, std::nothrow);
  if (block == nullptr) return false;
  new (block) Block{kCellsPerBlock};
  if (block_ != nullptr) release(block_, left_);
  block_ = block;
  next_ = static_cast<char*>(block) + kBlockHeader;
  left_ = kCellsPerBlock;
  return true;
}

void* TnStringBlocks::nextCell() {
  if (left_ == 0 && !startBlock()) return nullptr;
  std::memcpy(next_, &block_, kCellHeader);
  void* cell = next_ + kCellHeader;
  next_ += kCellSize;
  --left_;
  return cell;
}
