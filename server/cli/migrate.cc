// The migrate command (declared in commands.h): copies a data folder's SQLite database into
// an empty PostgreSQL database, for moving a service to PostgreSQL and several servers.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "cli/commands.h"
#include "store/copy.h"

namespace fs = std::filesystem;

namespace bilvaro::cli {

int migrate(const Command& m) {
  // rfind with position 0 is a prefix test; only the two PostgreSQL URL schemes are accepted.
  if (m.to.rfind("postgresql://", 0) != 0 && m.to.rfind("postgres://", 0) != 0) {
    return fail("migrate: --to must be a postgresql:// URL");
  }
  const fs::path file = fs::path(m.from) / "bilvaro.db";
  std::error_code ec;
  // The error_code overload does not throw: a missing path, a folder and an unreadable path all
  // end up here.
  if (!fs::is_regular_file(file, ec)) {
    return fail("migrate: no SQLite database at " + file.string() +
                "; --from must be the data folder the server ran with (--data)");
  }
  const auto started = std::chrono::steady_clock::now();
  // Opened through the store first, so that both ends have this version's schema.
  if (auto source = store::open_database(file.string(), 1); !source) {
    return fail("migrate: " + source.error().message);
  }
  // The database opened by the check above is closed at the end of the if; the copy reads through
  // this direct connection instead.
  auto source = store::open_sqlite_connection(file.string());
  if (!source) return fail("migrate: " + source.error().message);
  auto target = store::open_database(m.to, 1);
  if (!target) return fail("migrate: " + target.error().message);

  // Each table is reported on stderr as it is copied, so stdout holds only the summary.
  auto report = store::copy_sqlite(**source, **target, [](const store::CopiedTable& t) {
    std::fprintf(stderr, "copied %-18s %lld rows\n", t.name.c_str(),
                 static_cast<long long>(t.rows));
  });
  // A non-empty target gets its own message, without the advice to run the command again, since a
  // rerun would fail the same way.
  if (!report && report.error().code == "target_not_empty") {
    return fail("migrate: " + report.error().message);
  }
  if (!report) {
    return fail("migrate: " + report.error().message +
                " (the target was left as it was; mend the cause and run the command again)");
  }
  // Whether the key file exists in --from decides which start-up advice is printed.
  const bool key = fs::is_regular_file(fs::path(m.from) / "jwt-es256.pem", ec);
  const std::string key_note =
      key ? "Start the servers with --database URL --data " + m.from +
                " (or a data folder holding a copy of its jwt-es256.pem) so that signed-in "
                "sessions keep working."
          : "The data folder has no jwt-es256.pem: start the servers with --database URL and "
            "the --jwt-secret they used before.";
  // A repeat run after a success ends here with exit code 0.
  if (report->already_copied) {
    std::printf("the target already holds exactly what %s holds; nothing was changed.\n%s\n",
                file.c_str(), key_note.c_str());
    return 0;
  }
  long long rows = 0;
  for (const auto& t : report->tables) rows += t.rows;
  // The elapsed time is counted from before the databases were opened, so it includes opening
  // them.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "copied %lld rows in %zu tables from %s to PostgreSQL in %.1f s; row counts and each "
      "household's counts and sums match.\n%s\n",
      rows, report->tables.size(), file.c_str(), seconds, key_note.c_str());
  return 0;
}

}  // namespace bilvaro::cli
