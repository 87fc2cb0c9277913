#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

namespace kavrel::server {

class Statement;

// One SQLite connection. Every statement is prepared with bound parameters: no value from a
// request ever becomes part of SQL text.
class Connection {
public:
    explicit Connection(const std::string& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(const char* sql);
    // Statements are prepared once per connection and reused; a text already in use
    // (a statement still alive) gets a fresh one.
    Statement prepare(std::string_view sql);
    std::int64_t changes() const { return sqlite3_changes64(db_); }
    sqlite3* handle() const { return db_; }

private:
    friend class Statement;
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, Cached> cache_;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    Statement(sqlite3* db, sqlite3_stmt* stmt, bool* inUse);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;

    Statement& bind(int index, std::nullptr_t);
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, std::int64_t(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const std::optional<std::string>& value);
    Statement& bind(int index, const std::optional<std::int64_t>& value);
    Statement& bind(int index, const std::optional<double>& value);

    // Binds the arguments to ?1, ?2, ...
    template <typename... Args>
    Statement& with(const Args&... args) &
    {
        int i = 0;
        (bind(++i, args), ...);
        return *this;
    }
    template <typename... Args>
    Statement&& with(const Args&... args) &&
    {
        int i = 0;
        (bind(++i, args), ...);
        return std::move(*this);
    }

    bool step(); // true while a row is available
    void run();  // steps to the end

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    // The column's text without a copy; valid until the next step.
    std::string_view view(int column) const;
    std::optional<std::string> optText(int column) const;
    std::optional<std::int64_t> optInteger(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool* inUse_ = nullptr; // set for a statement borrowed from the connection's cache
};

// A small pool of connections to one database file in WAL mode: readers run side by side,
// writers wait for each other through SQLite's busy time-out.
class Database {
public:
    explicit Database(std::string path, int poolSize = 8);

    class Lease {
    public:
        Lease(Database& db, std::unique_ptr<Connection> c) : db_(&db), c_(std::move(c)) {}
        Lease(Lease&&) = default;
        ~Lease();
        Connection* operator->() const { return c_.get(); }
        Connection& operator*() const { return *c_; }

    private:
        Database* db_;
        std::unique_ptr<Connection> c_;
    };

    Lease acquire();

private:
    friend class Lease;
    void release(std::unique_ptr<Connection> c);

    std::string path_;
    int poolSize_;
    int open_ = 0;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    void commit();

private:
    Connection& c_;
    bool done_ = false;
};

} // namespace kavrel::server
