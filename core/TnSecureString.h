// A string that stays secure whatever is assigned to it, copied or read into it: every buffer it
// gives up is zeroed first, and a writer that writes it holds a secret from then on. Records keep
// their passwords in it.
#pragma once

#include <cstdint>
#include <utility>

#include "core/TnString.h"

class TnSecureString : public TnString {
 public:
  TnSecureString() { setSecure(true); }
  TnSecureString(const TnSecureString& other) : TnSecureString() { assign(other); }
  TnSecureString(TnSecureString&& other) noexcept : TnString(std::move(other)) { setSecure(true); }
  explicit TnSecureString(const TnString& text) : TnSecureString() { assign(text); }
  TnSecureString(const char* bytes, int32_t count) : TnSecureString() { assign(bytes, count); }
  ~TnSecureString() override = default;

  using TnString::assign;
  // The text of the other string, kept secure whatever the other's flag.
  void assign(const TnString& other) override {
    TnString::assign(other);
    setSecure(true);
  }

  TnSecureString& operator=(const TnSecureString& other) {
    assign(other);
    return *this;
  }
  TnSecureString& operator=(const TnString& other) {
    assign(other);
    return *this;
  }
  TnSecureString& operator=(TnSecureString&& other) noexcept { return takeText(std::move(other)); }
  TnSecureString& operator=(TnString&& other) noexcept { return takeText(std::move(other)); }
  TnSecureString& operator=(const char* text) {
    assign(text);
    return *this;
  }

 private:
  // The old text is wiped as it goes; the taken one is secure from now on.
  TnSecureString& takeText(TnString&& other) noexcept {
    TnString::operator=(std::move(other));
    setSecure(true);
    return *this;
  }
};
