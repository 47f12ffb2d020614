#include "store/backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

namespace bilvaro::store {

namespace {

struct Handle {
  sqlite3* db = nullptr;
  ~Handle() { sqlite3_close_v2(db); }
};

Error sqlite_error(const std::string& what, sqlite3* db) {
  return Error::internal(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

Status sync_path(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return Error::internal("cannot open " + path + " to sync it");
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) return Error::internal("cannot sync " + path);
  return {};
}

Status copy_into(const std::string& source, const std::string& tmp) {
  Handle from;
  if (sqlite3_open_v2(source.c_str(), &from.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    return sqlite_error("cannot open " + source, from.db);
  }
  sqlite3_busy_timeout(from.db, 10000);
  Handle to;
  if (sqlite3_open_v2(tmp.c_str(), &to.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    return sqlite_error("cannot open " + tmp, to.db);
  }
  sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
  if (!backup) return sqlite_error("cannot start the backup", to.db);
  // All pages in one step: one read transaction, so one consistent state of the source.
  // A step refused for a lock (a checkpoint, a writer's brief exclusive moment) is retried.
  int rc = SQLITE_OK;
  for (int tries = 0; tries < 100; ++tries) {
    rc = sqlite3_backup_step(backup, -1);
    if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) return sqlite_error("the backup failed", to.db);
  // The copy is to stand alone: its journal lives inside it, not in a -wal file beside it.
  char* message = nullptr;
  if (sqlite3_exec(to.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &message) != SQLITE_OK) {
    std::string m = message ? message : "unknown";
    sqlite3_free(message);
    return Error::internal("cannot finish the backup: " + m);
  }
  sqlite3_stmt* check = nullptr;
  std::string verdict;
  if (sqlite3_prepare_v2(to.db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
      sqlite3_step(check) == SQLITE_ROW) {
    verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  }
  sqlite3_finalize(check);
  if (verdict != "ok") return Error::internal("the copy fails integrity_check: " + verdict);
  return {};
}

}  // namespace

Status backup_sqlite(const std::string& source, const std::string& target) {
  namespace fs = std::filesystem;
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) {
    return Error::internal(target + " exists; a backup never overwrites a file: name a new one");
  }
  if (::stat(source.c_str(), &st) != 0) return Error::internal("no database at " + source);
  std::string tmp = target + ".tmp-" + std::to_string(::getpid());
  // Created here, exclusively and for this user only, before SQLite writes into it.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return Error::internal("cannot create " + tmp);
  ::close(fd);
  auto discard = [&] {
    std::error_code ec;
    fs::remove(tmp, ec);
    fs::remove(tmp + "-journal", ec);
  };
  Status copied = copy_into(source, tmp);
  if (copied) copied = sync_path(tmp, O_RDONLY);
  if (!copied) {
    discard();
    return copied;
  }
  // link() gives the copy its name only if nothing has taken that name meanwhile.
  if (::link(tmp.c_str(), target.c_str()) != 0) {
    discard();
    return Error::internal(errno == EEXIST ? target + " exists; a backup never overwrites a file"
                                           : "cannot name the backup " + target);
  }
  discard();
  fs::path folder = fs::absolute(target).parent_path();
  return sync_path(folder.string(), O_RDONLY | O_DIRECTORY);
}

}  // namespace bilvaro::store
