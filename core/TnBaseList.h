// A growable array of owned element pointers. The elements are the slots first..last; the list
// deletes what it still owns when it is cleared or destroyed. Capacity grows to twice plus one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

// Deletes the elements from first up to last. A type whose elements are cheaper to free together
// declares an overload for its own pointers, which the lists find by argument lookup.
template <class T>
void tnDeleteAll(T** first, T** last) {
  for (; first != last; ++first) delete *first;
}

template <class T>
class TnBaseList {
 public:
  // A comparison: negative when the first sorts before the second, 0 when equal.
  using Compare = int (*)(const T*, const T*);

  TnBaseList() = default;
  TnBaseList(const TnBaseList& other) { copyFrom(other); }
  TnBaseList(TnBaseList&& other) noexcept { steal(other); }
  TnBaseList& operator=(const TnBaseList& other) {
    if (this != &other) copyFrom(other);
    return *this;
  }
  TnBaseList& operator=(TnBaseList&& other) noexcept {
    if (this != &other) {
      clear();
      delete[] items_;
      steal(other);
    }
    return *this;
  }
  virtual ~TnBaseList() {
    clear();
    delete[] items_;
  }

  int count() const { return last_ - first_ + 1; }
  int capacity() const { return capacity_; }

  // Takes ownership; false (list unchanged) only when the array cannot grow.
  bool append(T* element) {
    if (last_ + 1 >= capacity_ && !grow()) return false;
    items_[++last_] = element;
    return true;
  }

  // Makes room for `total` elements in all, so that a caller who knows how many are coming grows
  // the array once; appends past it grow as usual. False (list unchanged) when it cannot.
  bool reserve(int64_t total) {
    const int64_t slots = first_ + total;
    if (slots <= capacity_) return true;
    if (slots > std::numeric_limits<int>::max()) return false;
    return growTo(static_cast<int>(slots));
  }

  T* at(int position) const {
    if (position < 0 || position > last_ - first_) return nullptr;
    return items_[first_ + position];
  }

  void clear() {
    if (first_ <= last_) tnDeleteAll(items_ + first_, items_ + last_ + 1);
    first_ = 0;
    last_ = -1;
  }

  // Forgets the elements without deleting them: their holder keeps them.
  void releaseAll() {
    first_ = 0;
    last_ = -1;
  }

  // Stores the pointer; the element that was there now belongs to the caller.
  bool replaceAt(T* element, int position) {
    if (position < 0 || position > last_ - first_) return false;
    items_[first_ + position] = element;
    return true;
  }

  T* takeAt(int position) {
    if (position < 0 || position > last_ - first_) return nullptr;
    T* taken = items_[first_ + position];
    for (int i = first_ + position; i < last_; ++i) items_[i] = items_[i + 1];
    --last_;
    return taken;
  }

  // Removes and returns the first element by advancing the first index.
  T* listNext() {
    if (capacity_ == 0 || first_ > last_ || first_ >= capacity_) return nullptr;
    return items_[first_++];
  }

  // Stack use: the last element, and removing it without deleting it.
  T* top() const { return first_ <= last_ ? items_[last_] : nullptr; }
  T* pop() { return first_ <= last_ ? items_[last_--] : nullptr; }

  void takeFrom(TnBaseList& other) {
    if (&other == this) return;
    clear();
    for (int i = 0; i < other.count(); ++i) append(other.at(i));
    other.releaseAll();
  }

  int copyFrom(const TnBaseList& other) {
    if (&other == this) return count();
    clear();
    for (int i = 0; i < other.count(); ++i) {
      const T* source = other.at(i);
      append(source ? new T(*source) : new T());
    }
    return other.count();
  }

  void sortWith(Compare compare) {
    if (count() > 1) quickSort(first_, last_, compare);
  }

  // Sorts slots start..end in place around a middle pivot (not stable). The smaller side is
  // sorted first by recursion and the larger by the loop, which keeps the stack shallow and
  // gives the same order as sorting the sides in either order.
  void quickSort(int start, int end, Compare compare) {
    while (start < end) {
      const int i = partition(start, end, compare);
      if (i - start < end - i) {
        if (start < i) quickSort(start, i - 1, compare);
        start = i + 1;
      } else {
        if (i < end) quickSort(i + 1, end, compare);
        end = i - 1;
      }
    }
  }

 private:
  bool grow() {
    if (capacity_ > (std::numeric_limits<int>::max() - 1) / 2) return false;
    return growTo(capacity_ * 2 + 1);
  }

  bool growTo(int capacity) {
    T** items = new (std::nothrow) T*[static_cast<size_t>(capacity)];
    if (items == nullptr) return false;
    for (int i = first_; i <= last_; ++i) items[i] = items_[i];
    delete[] items_;
    items_ = items;
    capacity_ = capacity;
    return true;
  }

  int partition(int start, int end, Compare compare) {
    const int mid = start + ((end - start) >> 1);
    T* pivot = items_[mid];
    items_[mid] = items_[start];
    int i = start;
    int j = end;
    while (i < j) {
      while (i < j && compare(items_[j], pivot) >= 0) --j;
      if (i != j) items_[i++] = items_[j];
      while (i < j && compare(items_[i], pivot) <= 0) ++i;
      if (i != j) items_[j--] = items_[i];
    }
    items_[i] = pivot;
    return i;
  }

  void steal(TnBaseList& other) {
    items_ = other.items_;
    capacity_ = other.capacity_;
    last_ = other.last_;
    first_ = other.first_;
    other.items_ = nullptr;
    other.capacity_ = 0;
    other.last_ = -1;
    other.first_ = 0;
  }

  T** items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t last_ = -1;
  int32_t first_ = 0;
};
