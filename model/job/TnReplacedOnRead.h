// A nested record (a list, a table, an environment) that a record holds as one of its fields and
// that, when its field is read, is replaced by the record read: lists and tables read on their
// own append to what they hold (core/TnList.h, core/TnHash.h), but a record read into one that
// already holds elements (a job refreshed from the supervisor) must not hold old and new side by
// side. A field absent from the input, or one that does not read (a wrong type code, a length
// past the data), leaves the member as it was.
#pragma once

#include <utility>

#include "core/TnPack.h"
#include "core/TnWriter.h"

template <class R>
class TnReplacedOnRead : public R {
 public:
  static constexpr int kKind = kKindObject;

  void writeBinaryField(TnBinaryWriter& out, int tag) const { out.writeBinaryObject(tag, *this); }

  void readBinaryField(TnPack& pack, int tag) {
    R read;
    pack.readBinaryObject(tag, read);
    if (pack.fieldConsumed()) replaceBy(read);
  }

  void writeTextField(TnTextWriter& out, const char* name) const {
    out.writeTextObject(name, *this);
  }

  void readTextField(TnPack& pack, const char* name) {
    R read;
    if (pack.readTextObject(name, read)) replaceBy(read);
  }

 private:
  // What was read moves over; the old contents are deleted.
  void replaceBy(R& read) { static_cast<R&>(*this) = std::move(read); }
};
