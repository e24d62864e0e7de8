// Root of every library class: a virtual destructor and a type code.
#pragma once

class TnBase {
 public:
  TnBase() = default;
  TnBase(const TnBase&) = default;
  TnBase& operator=(const TnBase&) { return *this; }
  virtual ~TnBase() = default;

  virtual int typeCode() const = 0;
};
