/*
 * Keeps one lazily opened SQLite handle and a cache of prepared statements for the registry store,
 * and runs every public operation through them. handle() opens the file on first need: it creates
 * the folder, makes the file private, switches to WAL and applies the schema. After a failure that
 * fail() marks as spoilt, the next call drops the handle and opens again. Statements are borrowed
 * through Statement, which resets them on scope exit. Writes run inside a WriteTransaction that
 * rolls back unless commit() succeeds. Keys are rows holding their full path, their parent path
 * and their last component, and values live in a second table keyed by the key path.
 */
#include "platform/registry_db.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/private_file.h"
#include "platform/registry_path.h"

namespace orvelix::platform {
namespace {

// Keys and value names keep the case they were created with and compare with NOCASE,
// so the primary keys themselves refuse two names that differ only in case. The
// index holds siblings in enumeration order, so walking them needs no sort.
// Layout 1 had an index without the second order term; it is replaced on open.
constexpr int kLayout = 2;
// Every statement is IF EXISTS or IF NOT EXISTS, so two processes that both find an old layout can
// run the script one after the other without harm. user_version is set in the same transaction, so
// a run that fails is tried again on the next open.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reg_keys("
    "  hive INTEGER NOT NULL,"
    "  path TEXT NOT NULL COLLATE NOCASE,"
    "  parent TEXT NOT NULL COLLATE NOCASE,"
    "  name TEXT NOT NULL,"
    "  PRIMARY KEY(hive, path)) WITHOUT ROWID;"
    "DROP INDEX IF EXISTS reg_keys_by_parent;"
    "CREATE INDEX IF NOT EXISTS reg_keys_in_order ON reg_keys(hive, parent, name COLLATE NOCASE, name);"
    "CREATE TABLE IF NOT EXISTS reg_values("
    "  hive INTEGER NOT NULL,"
    "  key TEXT NOT NULL COLLATE NOCASE,"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  data TEXT NOT NULL,"
    "  PRIMARY KEY(hive, key, name)) WITHOUT ROWID;"
    "PRAGMA user_version=2;";

// Reads 0 on a fresh file, so a new store always gets the schema.
constexpr const char* kLayoutVersion = "PRAGMA user_version";
constexpr const char* kBegin = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";
constexpr const char* kRollback = "ROLLBACK";
constexpr const char* kKeyExists = "SELECT 1 FROM reg_keys WHERE hive=?1 AND path=?2";
// An existing key, compared without case, is left untouched and keeps the case it was created
// with: creating "A\b" after "a\B" stores nothing new.
constexpr const char* kInsertKey =
    "INSERT INTO reg_keys(hive, path, parent, name) VALUES(?1, ?2, ?3, ?4) ON CONFLICT DO NOTHING";
// A subtree is the key itself plus every path between "key\" and "key]": ']' follows
// '\' directly, and no byte folds onto either, so the range is exact under NOCASE.
constexpr const char* kDeleteKeys =
    "DELETE FROM reg_keys WHERE hive=?1 AND (path=?2 OR (path>?3 AND path<?4))";
// Uses the same exact range as kDeleteKeys, applied to the key column of the values.
constexpr const char* kDeleteValuesBelow =
    "DELETE FROM reg_values WHERE hive=?1 AND (key=?2 OR (key>?3 AND key<?4))";
// Only data is replaced on conflict, so a value name keeps the case of its first write.
constexpr const char* kSetValue =
    "INSERT INTO reg_values(hive, key, name, data) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(hive, key, name) DO UPDATE SET data=excluded.data";
constexpr const char* kGetValue = "SELECT data FROM reg_values WHERE hive=?1 AND key=?2 AND name=?3";
constexpr const char* kDeleteValue = "DELETE FROM reg_values WHERE hive=?1 AND key=?2 AND name=?3";
// The ORDER BY matches reg_keys_in_order, so SQLite walks the index. OFFSET means that reading
// index n steps over n rows first.
constexpr const char* kSubkeyAt =
    "SELECT name FROM reg_keys WHERE hive=?1 AND parent=?2 "
    "ORDER BY name COLLATE NOCASE, name LIMIT 1 OFFSET ?3";
constexpr const char* kSubkeys =
    "SELECT name FROM reg_keys WHERE hive=?1 AND parent=?2 ORDER BY name COLLATE NOCASE, name";
constexpr const char* kValueAt =
    "SELECT name, data FROM reg_values WHERE hive=?1 AND key=?2 "
    "ORDER BY name COLLATE NOCASE, name LIMIT 1 OFFSET ?3";
constexpr const char* kValues =
    "SELECT name, data FROM reg_values WHERE hive=?1 AND key=?2 ORDER BY name COLLATE NOCASE, name";

// Extended result codes are on (see openAndPrepare), so the low byte is masked to get the primary
// code. For example, SQLITE_BUSY_SNAPSHOT counts as SQLITE_BUSY.
bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Errors after which the handle is dropped, so that the next call opens the file anew.
bool handleIsSpoilt(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
      return true;
    default:
      return false;
  }
}

}  // namespace

// A cached statement borrowed for one use; reset on scope exit so that it holds no
// read snapshot or lock afterwards.
class RegistryDb::Statement {
 public:
  // stmt is null when preparing failed; callers test operator bool before using it.
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~Statement() {
    if (stmt_) {
      // Resetting ends the read, so no snapshot or lock outlives the call. Clearing drops the
      // bound copies of the caller's text.
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  explicit operator bool() const { return stmt_ != nullptr; }
  Statement& bind(int index, std::string_view text) {
    // A null pointer would bind SQL NULL; the empty name is a real name (the default value).
    sqlite3_bind_text(stmt_, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bind(int index, long long number) {
    sqlite3_bind_int64(stmt_, index, number);
    return *this;
  }
  int step() { return sqlite3_step(stmt_); }
  std::string text(int column) const {
    // Reading the column as a blob with its byte count returns the stored bytes exactly. A null
    // pointer, as for an empty value, gives the empty string.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
  }
  long long number(int column) const { return sqlite3_column_int64(stmt_, column); }

 private:
  sqlite3_stmt* stmt_;
};

// BEGIN IMMEDIATE takes the write lock up front (waiting up to the busy time-out), so a
// write never fails half-way on a lock upgrade; rolled back unless committed.
class RegistryDb::WriteTransaction {
 public:
  explicit WriteTransaction(RegistryDb& db) : db_(db) {
    Statement begin(db_.statement(kBegin));
    // When BEGIN cannot be prepared or fails, active_ stays false and callers report Failed
    // without writing anything.
    if (!begin) return;
    rc_ = begin.step();
    active_ = rc_ == SQLITE_DONE;
  }
  ~WriteTransaction() {
    // Only a transaction that was started and not committed is rolled back, which covers every
    // early return of a failing write.
    if (!active_) return;
    Statement rollback(db_.statement(kRollback));
    if (rollback) rollback.step();
  }
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  bool active() const { return active_; }
  bool commit() {
    Statement commit(db_.statement(kCommit));
    if (!commit) return false;
    rc_ = commit.step();
    // A failed COMMIT leaves active_ true, so the destructor still rolls back.
    if (rc_ != SQLITE_DONE) return false;
    active_ = false;
    return true;
  }

 private:
  RegistryDb& db_;
  bool active_ = false;
  int rc_ = SQLITE_ERROR;
};

RegistryDb::RegistryDb(std::string path) : path_(std::move(path)) {}

RegistryDb::~RegistryDb() { closeHandle(); }

void RegistryDb::closeHandle() {
  // Statements must be finalized before the connection is closed. The map is cleared so that a
  // reopened handle prepares them again.
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  statements_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

sqlite3* RegistryDb::handle() {
  // spoilt_ is set by fail() during the previous call; the handle is closed here, once that call's
  // statements are no longer in use.
  if (spoilt_) closeHandle();
  spoilt_ = false;
  // A failed open frees any partly opened handle, so db_ is null again and the next call retries
  // from the start.
  if (!db_ && !openAndPrepare()) closeHandle();
  return db_;
}

bool RegistryDb::openAndPrepare() {
  if (path_.empty()) {
    lastError_ = "no location for the registry store (is XDG_CONFIG_HOME or HOME set?)";
    return false;
  }
  const auto slash = path_.rfind('/');
  // Finds the folder that holds the file: "/x/y/registry.db" gives "/x/y", "/registry.db" gives
  // "/", and a bare "registry.db" gives ".".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
  if (!makeDirs(folder)) {
    lastError_ = folder + ": cannot create this folder";
    return false;
  }
  if (!ownFolder(folder, FolderAccess::OthersMayRead)) {
    lastError_ = folder + ": not a folder of this user that only this user may write into";
    return false;
  }
  if (!preparePrivateFile()) return false;
  // NOMUTEX skips SQLite's own locking, because one object is used by a single thread only.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite3_open_v2 may return a handle even when it fails; its message is more specific than
    // the generic text for the code.
    lastError_ = path_ + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  // The time-out is applied only here, so a later setBusyTimeout takes effect the next time the
  // handle is opened. It also bounds the WAL retry loop below.
  sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout_.count()));

  // Switching a fresh file to WAL needs a moment of exclusive access, which SQLite may
  // refuse at once without consulting the busy handler while other processes open the
  // same new file; those refusals are retried until the busy time-out.
  const auto deadline = std::chrono::steady_clock::now() + busyTimeout_;
  const char* setup[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"};
  for (const char* sql : setup) {
    while ((rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)) != SQLITE_OK) {
      if (!isBusy(rc) || std::chrono::steady_clock::now() >= deadline) {
        lastError_ = path_ + ": " + sqlite3_errmsg(db_);
        return false;
      }
      // A short pause between retries, instead of a busy loop while the other process finishes.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  if (!createSchema()) {
    lastError_ = path_ + ": " + sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

// The store holds the user's settings: a new one is created private (SQLite gives its
// journal files the same mode), and one of ours that others may read (left by an
// older version) is made private. The file is never opened here, only by SQLite:
// closing a descriptor of it would drop the locks SQLite holds in this process.
bool RegistryDb::preparePrivateFile() {
  struct stat st {};
  // lstat does not follow links, so a symbolic link at the store path fails the S_ISREG test
  // below.
  if (lstat(path_.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      lastError_ = path_ + ": " + std::strerror(errno);
      return false;
    }
    // EEXIST is accepted: another process may create the file between the lstat above and this
    // call. The second lstat then inspects whichever file is there now.
    if (!putPrivateFile(path_, {}, false) && errno != EEXIST) {
      lastError_ = path_ + ": cannot create the store: " + std::strerror(errno);
      return false;
    }
    if (lstat(path_.c_str(), &st) != 0) {
      lastError_ = path_ + ": " + std::strerror(errno);
      return false;
    }
  }
  if (!S_ISREG(st.st_mode) || st.st_uid != getuid()) {
    lastError_ = path_ + ": not a file of this user";
    return false;
  }
  // Any group or other bits are removed: a store with mode 0644 becomes 0600, while a store with
  // mode 0600 is left as it is.
  if ((st.st_mode & 077) != 0 && chmod(path_.c_str(), 0600) != 0) {
    lastError_ = path_ + ": cannot make the store private: " + std::strerror(errno);
    return false;
  }
  return true;
}

bool RegistryDb::createSchema() {
  {
    // The inner scope resets the version read before BEGIN IMMEDIATE, so no read lock is held
    // while the write lock is taken.
    Statement layout(statement(kLayoutVersion));
    if (!layout || layout.step() != SQLITE_ROW) return false;
    if (layout.number(0) >= kLayout) return true;
  }
  WriteTransaction tx(*this);
  if (!tx.active()) return false;
  if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  return tx.commit();
}

// The cache is keyed by pointer, not by text, so only the k* constants here find their cached
// entries. A failed prepare is not cached and is tried again on the next use.
sqlite3_stmt* RegistryDb::statement(const char* sql) {
  if (!db_) return nullptr;
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return nullptr;
  }
  statements_.emplace(sql, stmt);
  return stmt;
}

// After a failed open db_ is null, and the message already recorded by openAndPrepare is kept
// rather than replaced.
RegStatus RegistryDb::fail(const char* what) {
  if (db_) {
    const int rc = sqlite3_extended_errcode(db_);
    lastError_ = path_ + ": " + what + ": " + sqlite3_errmsg(db_);
    // Closed on the next call, not here: statements of the failing call are still in use.
    if (handleIsSpoilt(rc)) spoilt_ = true;
  } else if (lastError_.empty()) {
    lastError_ = path_ + ": " + what;
  }
  return RegStatus::Failed;
}

RegStatus RegistryDb::existsInOpenDb(int hive, const std::string& path) {
  // The empty path is the hive root, which exists without a row.
  if (path.empty()) return RegStatus::Ok;
  Statement st(statement(kKeyExists));
  if (!st) return fail("looking up a key");
  st.bind(1, hive).bind(2, path);
  const int rc = st.step();
  if (rc == SQLITE_ROW) return RegStatus::Ok;
  if (rc == SQLITE_DONE) return RegStatus::NotFound;
  return fail("looking up a key");
}

RegStatus RegistryDb::keyExists(int hive, const std::string& path) {
  if (!handle()) return RegStatus::Failed;
  return existsInOpenDb(hive, path);
}

bool RegistryDb::creatable(const std::string& path) {
  // keyPathProblem returns the reason the path is refused, and an empty string when it is
  // accepted.
  lastError_ = regpath::keyPathProblem(path);
  return lastError_.empty();
}

RegStatus RegistryDb::insertKeyWithParents(int hive, const std::string& path) {
  // Inserts each prefix with its parent prefix and last part: "a\b" gives ("a", "", "a") and then
  // ("a\b", "a", "b"). The root has no row.
  const auto parts = regpath::split(path);
  for (std::size_t depth = 1; depth <= parts.size(); ++depth) {
    Statement st(statement(kInsertKey));
    if (!st) return fail("creating a key");
    st.bind(1, hive)
        .bind(2, regpath::join(parts, depth))
        .bind(3, regpath::join(parts, depth - 1))
        .bind(4, parts[depth - 1]);
    if (st.step() != SQLITE_DONE) return fail("creating a key");
  }
  return RegStatus::Ok;
}

RegStatus RegistryDb::createKey(int hive, const std::string& path) {
  // The path is checked before opening, so a refused path fails without touching the file.
  if (!creatable(path) || !handle()) return RegStatus::Failed;
  WriteTransaction tx(*this);
  if (!tx.active()) return fail("starting a write");
  // Returning here leaves the transaction active, so the keys inserted so far are rolled back.
  if (auto status = insertKeyWithParents(hive, path); status != RegStatus::Ok) return status;
  return tx.commit() ? RegStatus::Ok : fail("committing a key");
}

RegStatus RegistryDb::deleteKey(int hive, const std::string& path) {
  if (path.empty()) {
    lastError_ = "a hive itself cannot be deleted";
    return RegStatus::Failed;
  }
  if (!handle()) return RegStatus::Failed;
  WriteTransaction tx(*this);
  if (!tx.active()) return fail("starting a write");
  int deletedKeys = 0;
  // The keys and the values of the subtree go in one transaction, so a reader sees either both or
  // neither.
  for (const char* sql : {kDeleteKeys, kDeleteValuesBelow}) {
    Statement st(statement(sql));
    if (!st) return fail("deleting a key");
    // For "a\b" the range lies strictly between "a\b\" and "a\b]". It takes in "a\b\c" but not the
    // sibling "a\bc".
    st.bind(1, hive).bind(2, path).bind(3, path + "\\").bind(4, path + "]");
    if (st.step() != SQLITE_DONE) return fail("deleting a key");
    if (sql == kDeleteKeys) deletedKeys = sqlite3_changes(db_);
  }
  if (!tx.commit()) return fail("committing a delete");
  // The answer depends only on key rows, so NotFound still commits the removal of any values
  // stored under that path.
  return deletedKeys > 0 ? RegStatus::Ok : RegStatus::NotFound;
}

RegStatus RegistryDb::setValue(int hive, const std::string& path, std::string_view name,
                               std::string_view data) {
  if (!creatable(path) || !handle()) return RegStatus::Failed;
  WriteTransaction tx(*this);
  if (!tx.active()) return fail("starting a write");
  // The key and its parents are created in the same transaction as the value, so a value is never
  // stored without its key.
  if (auto status = insertKeyWithParents(hive, path); status != RegStatus::Ok) return status;
  Statement st(statement(kSetValue));
  if (!st) return fail("setting a value");
  st.bind(1, hive).bind(2, path).bind(3, name).bind(4, data);
  if (st.step() != SQLITE_DONE) return fail("setting a value");
  return tx.commit() ? RegStatus::Ok : fail("committing a value");
}

RegStatus RegistryDb::getValue(int hive, const std::string& path, std::string_view name,
                               std::string& data) {
  if (!handle()) return RegStatus::Failed;
  Statement st(statement(kGetValue));
  if (!st) return fail("reading a value");
  st.bind(1, hive).bind(2, path).bind(3, name);
  const int rc = st.step();
  if (rc == SQLITE_ROW) {
    data = st.text(0);
    return RegStatus::Ok;
  }
  return rc == SQLITE_DONE ? RegStatus::NotFound : fail("reading a value");
}

RegStatus RegistryDb::deleteValue(int hive, const std::string& path, std::string_view name) {
  if (!handle()) return RegStatus::Failed;
  WriteTransaction tx(*this);
  if (!tx.active()) return fail("starting a write");
  Statement st(statement(kDeleteValue));
  if (!st) return fail("deleting a value");
  st.bind(1, hive).bind(2, path).bind(3, name);
  if (st.step() != SQLITE_DONE) return fail("deleting a value");
  // Read before COMMIT, while the count still belongs to this DELETE.
  const int deleted = sqlite3_changes(db_);
  if (!tx.commit()) return fail("committing a delete");
  return deleted > 0 ? RegStatus::Ok : RegStatus::NotFound;
}

RegStatus RegistryDb::subkeyAt(int hive, const std::string& path, unsigned index, std::string& name) {
  if (!handle()) return RegStatus::Failed;
  {
    Statement st(statement(kSubkeyAt));
    if (!st) return fail("listing subkeys");
    // Widened to long long so that a large unsigned index stays positive when bound.
    st.bind(1, hive).bind(2, path).bind(3, static_cast<long long>(index));
    const int rc = st.step();
    if (rc == SQLITE_ROW) {
      name = st.text(0);
      return RegStatus::Ok;
    }
    // An empty result alone cannot tell a missing key from the end of the list, so existence is
    // checked next. For a key with two subkeys, index 2 gives NoMoreItems; for a missing key it
    // gives NotFound.
    if (rc != SQLITE_DONE) return fail("listing subkeys");
  }
  const auto exists = existsInOpenDb(hive, path);
  return exists == RegStatus::Ok ? RegStatus::NoMoreItems : exists;
}

RegStatus RegistryDb::valueAt(int hive, const std::string& path, unsigned index, std::string& name,
                              std::string& data) {
  if (!handle()) return RegStatus::Failed;
  {
    Statement st(statement(kValueAt));
    if (!st) return fail("listing values");
    st.bind(1, hive).bind(2, path).bind(3, static_cast<long long>(index));
    const int rc = st.step();
    if (rc == SQLITE_ROW) {
      name = st.text(0);
      data = st.text(1);
      return RegStatus::Ok;
    }
    if (rc != SQLITE_DONE) return fail("listing values");
  }
  const auto exists = existsInOpenDb(hive, path);
  return exists == RegStatus::Ok ? RegStatus::NoMoreItems : exists;
}

RegStatus RegistryDb::subkeys(int hive, const std::string& path, std::vector<std::string>& names) {
  // The list is cleared first, so every failure leaves it empty.
  names.clear();
  if (!handle()) return RegStatus::Failed;
  // The key is checked first so that a missing key gives NotFound instead of Ok with an empty
  // list.
  if (auto exists = existsInOpenDb(hive, path); exists != RegStatus::Ok) return exists;
  Statement st(statement(kSubkeys));
  if (!st) return fail("listing subkeys");
  st.bind(1, hive).bind(2, path);
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) names.push_back(st.text(0));
  return rc == SQLITE_DONE ? RegStatus::Ok : fail("listing subkeys");
}

RegStatus RegistryDb::values(int hive, const std::string& path, NamedValues& values) {
  // Mirrors subkeys: the list is cleared, existence is checked, then every row is read in the
  // enumeration order.
  values.clear();
  if (!handle()) return RegStatus::Failed;
  if (auto exists = existsInOpenDb(hive, path); exists != RegStatus::Ok) return exists;
  Statement st(statement(kValues));
  if (!st) return fail("listing values");
  st.bind(1, hive).bind(2, path);
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) values.emplace_back(st.text(0), st.text(1));
  return rc == SQLITE_DONE ? RegStatus::Ok : fail("listing values");
}

}  // namespace orvelix::platform
