/*
 * Wraps the SQLite C API in layers: Connection owns one handle and a cache of prepared statements
 * keyed by SQL text, Statement binds parameters, steps and reads columns, and Database hands out
 * connections from a bounded pool through Lease objects that return them when destroyed. A
 * Statement borrowed from the cache resets itself and clears its bindings on destruction, so the
 * next prepare of that text starts clean. Transaction brackets work on one connection and rolls
 * back unless commit succeeded. Failed opens, prepares, steps and execs become std::runtime_error
 * carrying SQLite's message.
 */
#include "sqlite.h"

#include <stdexcept>

namespace kavrel::server {

namespace {

[[noreturn]] void fail(sqlite3* db, const char* what)
{
    // A null handle only comes from an open that could not allocate one, hence the out-of-memory
    // text.
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

Connection::Connection(const std::string& path)
{
    // NOMUTEX drops SQLite's own locking on the handle; the pool leases each connection to one
    // holder at a time.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        fail(db_, "cannot open database");
    // Waits up to 10 seconds on a locked database before a statement fails with busy.
    sqlite3_busy_timeout(db_, 10000);
    // WAL lets readers on other pooled connections go on while one writes; foreign_keys is kept
    // per connection by SQLite, so it has to be set on each one for the schema's REFERENCES and
    // cascades to apply.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("PRAGMA foreign_keys=ON");
    // Keep a shop's working set in memory instead of re-reading pages for every request.
    exec("PRAGMA cache_size=-32000");
    // A negative cache_size counts kibibytes, about 32 MB per connection; mmap_size is in bytes,
    // 256 MiB.
    exec("PRAGMA mmap_size=268435456");
}

Connection::~Connection()
{
    for (auto& [sql, cached] : cache_)
        sqlite3_finalize(cached.stmt);
    // close_v2 defers the actual close while any statement of the handle is still unfinalized.
    sqlite3_close_v2(db_);
}

void Connection::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocates the message, so it is copied before sqlite3_free and then thrown.
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sql: " + message);
    }
}

Statement Connection::prepare(std::string_view sql)
{
    // While a Statement for some text is alive, a second prepare of the same text gets a fresh
    // uncached statement that is finalized on destruction, so nested loops over one query never
    // share a cursor. A text that fails to prepare is erased so no null entry stays in the map.
    auto [it, added] = cache_.try_emplace(std::string(sql));
    Cached& cached = it->second;
    if (added) {
        if (sqlite3_prepare_v3(db_, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &cached.stmt, nullptr) !=
            SQLITE_OK) {
            cache_.erase(it);
            fail(db_, "prepare");
        }
    }
    if (cached.inUse)
        return Statement(db_, sql);
    cached.inUse = true;
    return Statement(db_, cached.stmt, &cached.inUse);
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db)
{
    if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        fail(db, "prepare");
}

Statement::Statement(sqlite3* db, sqlite3_stmt* stmt, bool* inUse) : db_(db), stmt_(stmt), inUse_(inUse) {}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_), inUse_(other.inUse_)
{
    other.stmt_ = nullptr;
    other.inUse_ = nullptr;
}

Statement::~Statement()
{
    // A moved-from Statement has neither pointer, and finalizing a null statement does nothing.
    if (inUse_) {
        // Back to the cache, clean for the next user.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        *inUse_ = false;
        return;
    }
    sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int index, std::nullptr_t)
{
    sqlite3_bind_null(stmt_, index);
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value)
{
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    sqlite3_bind_double(stmt_, index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the bound view may end before the statement
    // runs.
    sqlite3_bind_text(stmt_, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& value)
{
    return value ? bind(index, std::string_view(*value)) : bind(index, nullptr);
}

Statement& Statement::bind(int index, const std::optional<std::int64_t>& value)
{
    return value ? bind(index, *value) : bind(index, nullptr);
}

Statement& Statement::bind(int index, const std::optional<double>& value)
{
    return value ? bind(index, *value) : bind(index, nullptr);
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other code, such as busy after the time-out or a constraint violation, throws.
    fail(db_, "step");
}

void Statement::run()
{
    // Suits statements whose rows are not read, such as INSERT and UPDATE.
    while (step()) {
    }
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(stmt_, column);
}

std::string Statement::text(int column) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The byte count is used rather than the terminator, so embedded NULs are kept; a NULL column
    // gives an empty string, which optText tells apart.
    return p ? std::string(p, std::size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::string_view Statement::view(int column) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string_view(p, std::size_t(sqlite3_column_bytes(stmt_, column))) : std::string_view();
}

std::optional<std::string> Statement::optText(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

std::optional<std::int64_t> Statement::optInteger(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return integer(column);
}

Database::Database(std::string path, int poolSize) : path_(std::move(path)), poolSize_(poolSize) {}

Database::Lease::~Lease()
{
    if (c_)
        db_->release(std::move(c_));
}

Database::Lease Database::acquire()
{
    std::unique_lock lock(mutex_);
    // Blocks while all poolSize_ connections are open and leased. The most recently released idle
    // connection is reused; otherwise a slot is reserved by raising open_ under the lock and the
    // connection opened outside it, so a slow open does not hold up other callers.
    available_.wait(lock, [&] { return !idle_.empty() || open_ < poolSize_; });
    if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(c));
    }
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, std::make_unique<Connection>(path_));
    } catch (...) {
        // A failed open gives its slot back and wakes one waiter, which can then try to open
        // instead.
        std::lock_guard again(mutex_);
        --open_;
        available_.notify_one();
        throw;
    }
}

void Database::release(std::unique_ptr<Connection> c)
{
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
    available_.notify_one();
}

Transaction::Transaction(Connection& c) : c_(c)
{
    // IMMEDIATE takes the write lock at BEGIN, so waiting for another writer happens here under
    // the busy time-out rather than at a later write inside the transaction.
    c_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (!done_) {
        // Destructors must not throw, so a failing ROLLBACK is swallowed.
        try {
            c_.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    c_.exec("COMMIT");
    // Set only after COMMIT succeeds; if COMMIT throws, the destructor still rolls back.
    done_ = true;
}

} // namespace kavrel::server
