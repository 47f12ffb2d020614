// The embedded site: every file of the web export, Brotli-compressed, in a table
// addressed by a perfect hash (see perfect_hash.h). The table is generated at
// build time by bilvaro-site-packer and is immutable, so any thread may read it
// without locks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/core/perfect_hash.h"

namespace bilvaro {

struct SiteFile {
  std::string_view key;  // path below the site root with a leading "/", exact case
  uint32_t offset;       // start of the compressed bytes in the blob
  uint32_t size;         // compressed size
  uint32_t raw_size;     // size after decompression
};

class SiteTable {
 public:
  // `files` is in slot order: files[Slot(HashKey(key, seed), displacements[bucket], n)]
  // holds `key`. `blob` must stay live and unchanged for the table's lifetime.
  SiteTable(uint64_t seed, std::span<const phf::Displacement> displacements,
            std::span<const SiteFile> files, const unsigned char* blob);

  // Exact, case-sensitive lookup; nullptr when the key is not in the table.
  const SiteFile* Find(std::string_view key) const;

  // Looks the key up and decompresses the file into a buffer of the caller's own.
  std::optional<std::string> Read(std::string_view key) const;
  std::optional<std::string> Read(const SiteFile& file) const;

  std::span<const SiteFile> files() const { return files_; }
  std::string_view compressed(const SiteFile& file) const;

 private:
  uint64_t seed_;
  std::span<const phf::Displacement> displacements_;
  std::span<const SiteFile> files_;
  const unsigned char* blob_;
};

// Decompresses a whole Brotli stream whose decompressed size is known.
// nullopt on a corrupt stream or a size mismatch.
std::optional<std::string> BrotliDecompress(std::string_view compressed, size_t raw_size);

// Defined by the generated table that is linked into the program (the real web
// export in bilvaro-desktop, the test fixture in its test build).
const SiteTable& EmbeddedSite();

}  // namespace bilvaro
