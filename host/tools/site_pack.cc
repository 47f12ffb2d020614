/*
 * Prepares a static site for embedding. It lists the export's files under "/"-rooted keys,
 * searches seeded displacements for a perfect hash giving each key its own slot, Brotli-compresses
 * file contents, and escapes bytes into C++ string literals. The packer calls these in that order,
 * and tests call them to build tables by hand.
 */
#include "host/tools/site_pack.h"

#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <system_error>

namespace bilvaro::pack {

Status CollectFiles(const std::filesystem::path& root, std::vector<InputFile>* files) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    return Status::Error("the web export " + root.string() +
                         " does not exist; build it first (`make build-web` runs `next build`, "
                         "which writes out/), or point BILVARO_SITE_DIR at an export");
  }
  files->clear();
  // Directory symlinks are followed. Any error stops the walk and is reported after the loop.
  fs::recursive_directory_iterator it(root, fs::directory_options::follow_directory_symlink, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path relative = fs::relative(it->path(), root, ec);
    if (ec) break;
    files->push_back({"/" + relative.generic_string(), it->path()});
  }
  if (ec) return Status::Error("cannot read the web export " + root.string() + ": " + ec.message());
  if (files->empty()) {
    return Status::Error("the web export " + root.string() +
                         " is empty; build it first (`make build-web` runs `next build`)");
  }
  // Sorting by key makes the file order, and so the generated output, independent of directory
  // iteration order.
  std::sort(files->begin(), files->end(),
            [](const InputFile& a, const InputFile& b) { return a.key < b.key; });
  return Status::Ok();
}

namespace {

// One attempt with a given seed: buckets are placed largest first, each trying
// displacement pairs until all of its keys land in free slots.
bool TryBuild(const std::vector<std::string>& keys, uint64_t seed, PerfectHash* out) {
  const uint32_t n = static_cast<uint32_t>(keys.size());
  // Every key is hashed once per seed. Its g part chooses the bucket, and the other parts feed
  // Slot with a bucket's displacement.
  const uint32_t bucket_count = phf::BucketCount(n);
  std::vector<phf::Hashes> hashes(n);
  std::vector<std::vector<uint32_t>> buckets(bucket_count);
  for (uint32_t i = 0; i < n; ++i) {
    hashes[i] = phf::HashKey(keys[i], seed);
    buckets[hashes[i].g % bucket_count].push_back(i);
  }
  std::vector<uint32_t> order(bucket_count);
  std::iota(order.begin(), order.end(), 0u);
  // Placing crowded buckets first while many slots are free makes them easier to fit. stable_sort
  // keeps equal-sized buckets in index order, so the search is repeatable.
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return buckets[a].size() > buckets[b].size(); });

  out->seed = seed;
  out->displacements.assign(bucket_count, {0, 0});
  out->slot_of_key.assign(n, 0);
  std::vector<bool> taken(n, false);
  std::vector<uint32_t> slots;
  for (uint32_t bucket : order) {
    const std::vector<uint32_t>& members = buckets[bucket];
    if (members.empty()) continue;
    bool placed = false;
    // Tries every (d1, d2) pair in [0, n) squared, up to n*n pairs per bucket. The first pair that
    // sends each member to a slot that is neither taken nor shared within the bucket wins.
    for (uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        slots.clear();
        bool ok = true;
        for (uint32_t key : members) {
          const uint32_t slot = phf::Slot(hashes[key], {d1, d2}, n);
          // The search of `slots` catches two keys of the same bucket colliding with each other,
          // which `taken` alone would miss.
          if (taken[slot] || std::find(slots.begin(), slots.end(), slot) != slots.end()) {
            ok = false;
            break;
          }
          slots.push_back(slot);
        }
        if (!ok) continue;
        // Slots are committed only once the whole bucket fits, so a rejected pair leaves `taken`
        // untouched.
        for (size_t i = 0; i < members.size(); ++i) {
          taken[slots[i]] = true;
          out->slot_of_key[members[i]] = slots[i];
        }
        out->displacements[bucket] = {d1, d2};
        placed = true;
      }
    }
    // One unplaceable bucket fails the seed. The next attempt overwrites `out` through assign.
    if (!placed) return false;
  }
  return true;
}

}  // namespace

std::optional<PerfectHash> BuildPerfectHash(const std::vector<std::string>& keys) {
  PerfectHash result;
  // No keys gives seed 0 with empty displacements and slots.
  if (keys.empty()) return result;
  // The seed sequence is fixed, so the same keys always give the same table.
  for (uint64_t seed = 1; seed <= 64; ++seed) {
    if (TryBuild(keys, seed, &result)) return result;
  }
  return std::nullopt;
}

std::optional<std::string> BrotliCompress(const std::string& data, int quality) {
  // The bound is 0 when the input is too large to encode. After the call, `size` holds the actual
  // compressed length, which the buffer is trimmed to.
  size_t size = BrotliEncoderMaxCompressedSize(data.size());
  if (size == 0) return std::nullopt;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(quality, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const uint8_t*>(data.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

// Every other byte becomes a three-digit octal escape, for example a space becomes "\040". A fixed
// width keeps a following digit from joining the escape. The escape buffer holds the backslash,
// three digits and the terminator.
std::string CxxStringLiteral(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '.' || c == '_' || c == '-';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
    }
  }
  out += "\"";
  return out;
}

}  // namespace bilvaro::pack
