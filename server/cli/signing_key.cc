#include "cli/signing_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace bilvaro::cli {

// Loads the ES256 key from the data folder, creating it (mode 0600) on first start.
Result<auth::Jwk> load_or_create_key(const fs::path& file) {
  std::error_code ec;
  if (fs::exists(file, ec)) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
      ::chmod(file.c_str(), 0600);  // a key readable by others must not stay so
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return auth::Jwk::from_private_pem(text.str());
  }
  auto key = auth::Jwk::generate_es256();
  if (!key) return key.error();
  std::string pem = key->private_pem();
  std::string tmp = file.string() + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Error::internal("cannot create " + tmp);
  bool ok =
      ::write(fd, pem.data(), pem.size()) == static_cast<ssize_t>(pem.size()) && ::fsync(fd) == 0;
  ::close(fd);
  // Renaming makes the key appear whole or not at all, also after a crash.
  if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0) {
    return Error::internal("cannot write " + file.string());
  }
  return key;
}

}  // namespace bilvaro::cli
