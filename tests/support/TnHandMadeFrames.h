// Frames and datagrams made by hand for tests: zlib's own one-call compression, big-endian
// words, and frames whose header may say anything.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

#include "net/TnByteBlock.h"

inline std::string bigEndian(uint32_t value) {
  return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                     static_cast<char>(value >> 8), static_cast<char>(value)};
}

// What zlib's `compress` makes of the bytes.
inline std::string zlibCompress(const std::string& raw) {
  uLongf size = compressBound(raw.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           raw.size());
  out.resize(size);
  return out;
}

// What zlib's `compress2` makes of the bytes without compressing them: stored blocks, which hold
// the bytes as they are.
inline std::string zlibStore(const std::string& raw) {
  uLongf size = compressBound(raw.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            raw.size(), Z_NO_COMPRESSION);
  out.resize(size);
  return out;
}

// A frame of the body with the lengths its header states.
inline std::string frameOf(const std::string& body, uint32_t compressedLength, uint32_t rawLength) {
  return "\x02" + bigEndian(compressedLength) + bigEndian(rawLength) + body;
}

// An honest frame of the raw bytes.
inline std::string frameOf(const std::string& raw) {
  const std::string body = zlibCompress(raw);
  return frameOf(body, static_cast<uint32_t>(body.size()), static_cast<uint32_t>(raw.size()));
}

inline std::string datagramOf(const std::string& body, uint32_t length) {
  return "\x02" + bigEndian(length) + body;
}

inline std::string bytesOf(const TnByteBlock& block) {
  return block.isPresent() ? std::string(block.data(), static_cast<size_t>(block.size()))
                           : std::string();
}

// Bytes that do not compress: a fixed pseudo-random sequence.
inline std::string noiseOf(size_t size, uint32_t seed = 12345) {
  std::string noise(size, '\0');
  for (char& byte : noise) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<char>(seed >> 24);
  }
  return noise;
}
