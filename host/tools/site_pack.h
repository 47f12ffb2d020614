// Build-time side of the embedded site: collects the files of a static export,
// compresses them and finds the perfect hash for their keys. Used by
// bilvaro-site-packer; kept apart from its main() so the tests can drive it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/core/perfect_hash.h"
#include "host/core/status.h"

namespace bilvaro::pack {

struct InputFile {
  std::string key;  // "/" + path relative to the site root, "/" separated
  std::filesystem::path path;
};

// Every regular file below `root`, sorted by key. Fails with a message that
// says what to do when `root` is missing, not a directory, or holds no file.
Status CollectFiles(const std::filesystem::path& root, std::vector<InputFile>* files);

struct PerfectHash {
  uint64_t seed = 0;
  std::vector<phf::Displacement> displacements;  // one per bucket
  std::vector<uint32_t> slot_of_key;             // slot of keys[i]
};

// Finds a seed and displacements that give every key its own slot. Keys must
// be distinct. nullopt only if no seed in a generous range works.
std::optional<PerfectHash> BuildPerfectHash(const std::vector<std::string>& keys);

// Brotli at `quality` (0–11) with the largest window; nullopt on encoder failure.
std::optional<std::string> BrotliCompress(const std::string& data, int quality);

// Escapes `bytes` for a C++ string literal (octal escapes for anything but
// plain letters, digits and a few path characters).
std::string CxxStringLiteral(const std::string& bytes);

}  // namespace bilvaro::pack
