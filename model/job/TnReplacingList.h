// A list that a record holds as one of its fields and whose field, when read, replaces the list:
// the elements read are kept, whole, in place of those the list held. So a record read into one
// that already holds elements (a job refreshed from the supervisor) never holds old and new side
// by side; a field absent from the input, or one that does not read (a wrong type code, a length
// past the data), leaves the list as it was. A list read on its own still appends to what it
// holds (core/TnList.h).
#pragma once

#include <utility>

#include "core/TnPack.h"
#include "core/TnWriter.h"

template <class L>
class TnReplacingList : public L {
 public:
  static constexpr int kKind = kKindObject;

  void writeBinaryField(TnBinaryWriter& out, int tag) const { out.writeBinaryObject(tag, *this); }

  void readBinaryField(TnPack& pack, int tag) {
    L read;
    pack.readBinaryObject(tag, read);
    if (pack.fieldConsumed()) replaceBy(read);
  }

  void writeTextField(TnTextWriter& out, const char* name) const {
    out.writeTextObject(name, *this);
  }

  void readTextField(TnPack& pack, const char* name) {
    L read;
    if (pack.readTextObject(name, read)) replaceBy(read);
  }

 private:
  // The elements move over; the old ones are deleted.
  void replaceBy(L& read) { static_cast<L&>(*this) = std::move(read); }
};
