// Tells whether the address sanitizer is built in (TN_ADDRESS_SANITIZER, kAddressSanitizerBuilt)
// and declares the parts of its runtime that the tests of secrets left in memory use.
#pragma once

#include <cstddef>

// g++ names the address sanitizer with a macro, clang as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define TN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TN_ADDRESS_SANITIZER 1
#endif
#endif

// Whether the address sanitizer is built in, for tests whose point holds at a smaller size: its
// checks make every allocation many times slower.
#if defined(TN_ADDRESS_SANITIZER)
inline constexpr bool kAddressSanitizerBuilt = true;
#else
inline constexpr bool kAddressSanitizerBuilt = false;
#endif

#if defined(TN_ADDRESS_SANITIZER)
// Part of the sanitizer runtime; gcc ships no header that declares them.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                              void (*)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void*);
}
#endif
