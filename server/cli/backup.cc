// The --backup command (declared in commands.h).
#include "store/backup.h"

#include <cstdio>
#include <filesystem>

#include "cli/commands.h"

namespace bilvaro::cli {

int backup(const Settings& s) {
  // A non-empty database setting means PostgreSQL, so the command is refused before any file is
  // touched.
  if (!s.database.empty()) {
    return fail(
        "--backup copies the SQLite database; on PostgreSQL back up with pg_dump "
        "(pg_dump -Fc -f FILE URL, restored with pg_restore) and keep the data folder's "
        "jwt-es256.pem or the --jwt-secret with it");
  }
  // The source is always bilvaro.db in the data folder, and store::backup_sqlite's error is
  // reported as it stands.
  std::string source = (std::filesystem::path(s.data) / "bilvaro.db").string();
  if (auto st = store::backup_sqlite(source, s.backup); !st) return fail(st.error().message);
  std::printf("backed up %s to %s\n", source.c_str(), s.backup.c_str());
  return 0;
}

}  // namespace bilvaro::cli
