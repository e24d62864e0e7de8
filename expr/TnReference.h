// The resolver through which expression leaves find their values, truths and known names. Trees
// share one resolver and count their references on it: the node that gives back the last one
// deletes it, so a resolver handed to a tree lives on the heap. The base class stands every name
// for itself and calls it true; derived classes replace value, isTrue and exists.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"

class TnReference : public TnRecord<TnReference> {
 public:
  static constexpr int kTypeCode = 180;
  static constexpr const char* kTypeName = "reference";
  static constexpr auto fields() { return std::tuple{}; }

  TnReference() = default;
  // A copy is a new resolver that no tree holds yet; an assigned one keeps its own holders.
  TnReference(const TnReference&) : TnRecord() {}
  TnReference& operator=(const TnReference&) { return *this; }

  virtual void value(const TnString& name, TnString& out);
  virtual bool isTrue(const TnString& name);
  // The base knows only names that contain "bleh"; resolvers with names of their own replace it.
  virtual bool exists(const TnString& name);

  // Counting only: deleting at zero is the holder's business.
  void addRef() { ++refCount_; }
  void release() { --refCount_; }
  int32_t refCount() const { return refCount_; }

 private:
  int32_t refCount_ = 0;
};
