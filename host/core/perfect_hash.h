// The perfect hash shared by the site packer (which searches the displacements
// at build time) and the running host (which looks keys up). Both sides must use
// exactly these functions, so they live in one header and are constexpr.
//
// Scheme: hash-and-displace. Every key gets three 32-bit hashes (g, f1, f2).
// g picks a bucket; each bucket has a displacement pair (d1, d2) chosen so that
// slot = (f2 + f1 * d1 + d2) mod n is distinct for every key of the table.
// Arithmetic wraps at 32 bits on both sides.
#pragma once

#include <cstdint>
#include <string_view>

namespace bilvaro::phf {

struct Hashes {
  uint32_t g;
  uint32_t f1;
  uint32_t f2;
};

struct Displacement {
  uint32_t d1;
  uint32_t d2;
};

// Average keys per bucket; 5 keeps the displacement search short and the table
// of displacements small.
inline constexpr uint32_t kKeysPerBucket = 5;

constexpr uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

constexpr Hashes HashKey(std::string_view key, uint64_t seed) {
  uint64_t h = 0xcbf29ce484222325ULL ^ Mix(seed);
  for (char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  const uint64_t a = Mix(h);
  const uint64_t b = Mix(h ^ 0x9e3779b97f4a7c15ULL);
  return {static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(a), static_cast<uint32_t>(b)};
}

constexpr uint32_t BucketCount(uint32_t key_count) {
  return key_count == 0 ? 0 : (key_count + kKeysPerBucket - 1) / kKeysPerBucket;
}

constexpr uint32_t Slot(const Hashes& h, Displacement d, uint32_t key_count) {
  return (h.f2 + h.f1 * d.d1 + d.d2) % key_count;
}

}  // namespace bilvaro::phf
