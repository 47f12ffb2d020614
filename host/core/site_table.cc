/*
 * Finds embedded site files by exact key through a perfect-hash table and decompresses their
 * Brotli bytes from a shared blob. Find hashes the key with the seed, picks a displacement by the
 * g hash and computes one slot from it. Read chains Find, compressed and BrotliDecompress, so any
 * failure ends as nullopt.
 */
#include "host/core/site_table.h"

#include <brotli/decode.h>

namespace bilvaro {

SiteTable::SiteTable(uint64_t seed, std::span<const phf::Displacement> displacements,
                     std::span<const SiteFile> files, const unsigned char* blob)
    : seed_(seed), displacements_(displacements), files_(files), blob_(blob) {}

const SiteFile* SiteTable::Find(std::string_view key) const {
  // Empty spans would make the modulo below divide by zero, so they give no match.
  if (files_.empty() || displacements_.empty()) return nullptr;
  const phf::Hashes h = phf::HashKey(key, seed_);
  const phf::Displacement d = displacements_[h.g % displacements_.size()];
  const SiteFile& candidate = files_[phf::Slot(h, d, static_cast<uint32_t>(files_.size()))];
  // A perfect hash also maps unknown keys to some slot, so the stored key must match exactly.
  return candidate.key == key ? &candidate : nullptr;
}

std::string_view SiteTable::compressed(const SiteFile& file) const {
  return {reinterpret_cast<const char*>(blob_) + file.offset, file.size};
}

std::optional<std::string> SiteTable::Read(std::string_view key) const {
  const SiteFile* file = Find(key);
  if (file == nullptr) return std::nullopt;
  return Read(*file);
}

std::optional<std::string> SiteTable::Read(const SiteFile& file) const {
  return BrotliDecompress(compressed(file), file.raw_size);
}

std::optional<std::string> BrotliDecompress(std::string_view compressed, size_t raw_size) {
  std::string out(raw_size, '\0');
  size_t decoded = raw_size;
  // The decoder wants a non-null output pointer even for an empty file.
  uint8_t empty = 0;
  uint8_t* dest = raw_size == 0 ? &empty : reinterpret_cast<uint8_t*>(out.data());
  const BrotliDecoderResult result = BrotliDecoderDecompress(
      compressed.size(), reinterpret_cast<const uint8_t*>(compressed.data()), &decoded, dest);
  // A stream that decodes to fewer bytes than raw_size also counts as a failure.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != raw_size) return std::nullopt;
  return out;
}

}  // namespace bilvaro
