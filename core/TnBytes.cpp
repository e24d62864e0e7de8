#include "core/TnBytes.h"

#include <cstdio>
#include <cstdlib>

#include "core/TnString.h"

TnBytes& TnBytes::operator=(TnBytes&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    length_ = std::exchange(other.length_, 0);
    secret_ = std::exchange(other.secret_, false);
  }
  return *this;
}

void TnBytes::release() {
  if (data_ != nullptr && secret_) zeroBytes(data_, static_cast<std::size_t>(length_));
  std::free(data_);
  data_ = nullptr;
  length_ = 0;
  secret_ = false;
}

// Bytes that hold a secret are not shown: a debugging aid must not put it in a log.
void TnBytes::dumpBytes() const {
  if (secret_) {
    std::printf("<secure>\n");
    return;
  }
  for (int32_t i = 0; i < length_; ++i) std::printf("%d ", static_cast<signed char>(data_[i]));
  std::printf("\n");
}
