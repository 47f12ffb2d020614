// bilvaro-site-packer: turns a static web export into the embedded site table.
//
//   bilvaro-site-packer --site DIR --out DIR [--quality 0-11]
//
// Writes OUT/site.bin (every file, Brotli-compressed, back to back) and
// OUT/site_table.cc (the perfect-hash table over the files' keys and an
// assembler directive that includes site.bin into the read-only data of the
// object file). Fails, writing nothing, when the export is missing or empty.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/core/perfect_hash.h"
#include "host/tools/site_pack.h"

namespace {

namespace fs = std::filesystem;
using bilvaro::Status;
namespace pack = bilvaro::pack;

int Fail(const std::string& message) {
  std::fprintf(stderr, "bilvaro-site-packer: %s\n", message.c_str());
  return 1;
}

bool ReadFile(const fs::path& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes to a temporary name and renames, so an interrupted run never leaves a
// half-written output that the build would take as up to date.
bool WriteFileAtomically(const fs::path& path, const std::string& data) {
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.write(data.data(), static_cast<std::streamsize>(data.size()))) return false;
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  return !ec;
}

struct Packed {
  std::string compressed;
  uint32_t raw_size = 0;
  std::string error;
};

}  // namespace

int main(int argc, char** argv) {
  fs::path site_dir;
  fs::path out_dir;
  int quality = 11;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--site" && i + 1 < argc) {
      site_dir = argv[++i];
    } else if (arg == "--out" && i + 1 < argc) {
      out_dir = argv[++i];
    } else if (arg == "--quality" && i + 1 < argc) {
      quality = std::atoi(argv[++i]);
    } else {
      return Fail("usage: bilvaro-site-packer --site DIR --out DIR [--quality 0-11]");
    }
  }
  if (site_dir.empty() || out_dir.empty() || quality < 0 || quality > 11) {
    return Fail("usage: bilvaro-site-packer --site DIR --out DIR [--quality 0-11]");
  }

  std::vector<pack::InputFile> files;
  if (Status s = pack::CollectFiles(site_dir, &files); !s.ok()) return Fail(s.message());

  // Compression dominates the run time; spread it over the machine's cores.
  std::vector<Packed> packed(files.size());
  const unsigned workers = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(),
                                                           static_cast<unsigned>(files.size())));
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      for (size_t i = w; i < files.size(); i += workers) {
        std::string data;
        if (!ReadFile(files[i].path, &data)) {
          packed[i].error = "cannot read " + files[i].path.string();
          continue;
        }
        if (data.size() > UINT32_MAX) {
          packed[i].error = files[i].path.string() + " is larger than 4 GiB";
          continue;
        }
        std::optional<std::string> compressed = pack::BrotliCompress(data, quality);
        if (!compressed) {
          packed[i].error = "cannot compress " + files[i].path.string();
          continue;
        }
        packed[i].raw_size = static_cast<uint32_t>(data.size());
        packed[i].compressed = std::move(*compressed);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (const Packed& p : packed) {
    if (!p.error.empty()) return Fail(p.error);
  }

  std::vector<std::string> keys;
  for (const pack::InputFile& f : files) keys.push_back(f.key);
  std::optional<pack::PerfectHash> hash = pack::BuildPerfectHash(keys);
  if (!hash) return Fail("no perfect hash found for the site's keys");

  std::string blob;
  std::vector<uint32_t> offsets(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    offsets[i] = static_cast<uint32_t>(blob.size());
    blob += packed[i].compressed;
    if (blob.size() > UINT32_MAX) return Fail("the compressed site is larger than 4 GiB");
  }
  std::vector<size_t> key_in_slot(files.size());
  for (size_t i = 0; i < files.size(); ++i) key_in_slot[hash->slot_of_key[i]] = i;

  std::error_code ec;
  fs::create_directories(out_dir, ec);
  const fs::path blob_path = fs::absolute(out_dir / "site.bin", ec);
  // The assembler reads the path inside double quotes with its own escapes.
  if (blob_path.string().find_first_of("\"\\\n") != std::string::npos) {
    return Fail("the output folder's path contains a quote, backslash or newline: " +
                out_dir.string());
  }
  std::ostringstream cc;
  cc << "// Generated by bilvaro-site-packer from " << site_dir.generic_string()
     << ". Do not edit.\n"
     << "#include <array>\n\n#include \"host/core/site_table.h\"\n\n"
     << "__asm__(\n"
     << "    \".section .rodata.bilvaro_site,\\\"a\\\",@progbits\\n\"\n"
     << "    \".balign 16\\n\"\n"
     << "    \".globl bilvaro_site_blob\\n\"\n"
     << "    \".hidden bilvaro_site_blob\\n\"\n"
     << "    \"bilvaro_site_blob:\\n\"\n"
     << "    \".incbin \\\"\" " << pack::CxxStringLiteral(blob_path.string()) << " \"\\\"\\n\"\n"
     << "    \".byte 0\\n\"\n"
     << "    \".previous\\n\");\n"
     << "extern \"C\" const unsigned char bilvaro_site_blob[];\n\n"
     << "namespace bilvaro {\nnamespace {\n\n"
     << "constexpr std::array<phf::Displacement, " << hash->displacements.size()
     << "> kDisplacements = {{\n";
  for (const bilvaro::phf::Displacement& d : hash->displacements) {
    cc << "    {" << d.d1 << "u, " << d.d2 << "u},\n";
  }
  cc << "}};\n\nconstexpr std::array<SiteFile, " << files.size() << "> kFiles = {{\n";
  for (size_t slot = 0; slot < files.size(); ++slot) {
    const size_t i = key_in_slot[slot];
    cc << "    {" << pack::CxxStringLiteral(files[i].key) << ", " << offsets[i] << "u, "
       << packed[i].compressed.size() << "u, " << packed[i].raw_size << "u},\n";
  }
  cc << "}};\n\n}  // namespace\n\n"
     << "const SiteTable& EmbeddedSite() {\n"
     << "  static const SiteTable table(" << hash->seed
     << "u, kDisplacements, kFiles, bilvaro_site_blob);\n"
     << "  return table;\n}\n\n}  // namespace bilvaro\n";

  if (!WriteFileAtomically(blob_path, blob) ||
      !WriteFileAtomically(out_dir / "site_table.cc", cc.str())) {
    return Fail("cannot write to " + out_dir.string());
  }
  std::printf("bilvaro-site-packer: %zu files, %zu bytes compressed\n", files.size(), blob.size());
  return 0;
}
