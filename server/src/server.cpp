/*
 * Builds the HTTP server around one SQLite pool: the constructor prepares the data directory,
 * brings the schema up to the current user_version and registers every route before any request
 * can arrive. Routes made with route() live under /api/v1 and first resolve the caller's session
 * from a token cookie or bearer header, while publicRoute() registers handlers with no session
 * check. Handlers refuse a request by throwing ApiError, and the exception handler turns that and
 * every other exception into a JSON body with a message. start() serves on a background thread,
 * and stop(), also run by the destructor, ends the server and joins that thread.
 */
#include "server.h"

#include <httplib.h>
#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace kavrel::server {

namespace fs = std::filesystem;

// Sets TZ for the whole process and makes the C library reread it, so later localtime_r and mktime
// calls, as in startOfLocalDay and zone-less parseIso, use the shop's zone.
void useTimeZone(const std::string& zone)
{
    ::setenv("TZ", zone.c_str(), 1);
    ::tzset();
}

Json jsonBody(const httplib::Request& req)
{
    // Parsing with exceptions off yields a discarded value on bad syntax instead of throwing; with
    // the object check, malformed text and valid non-objects such as an array or a bare number end
    // as the same 400.
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        throw badRequest("The body must be a JSON object");
    return body;
}

void sendJson(httplib::Response& res, int status, const Json& body)
{
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// The pool allows two connections more than there are HTTP worker threads; Database only stores
// the path, and connections open on the first acquire, so the directory need not exist until
// migrate runs.
KavrelServer::KavrelServer(ServerOptions options)
    : options_(std::move(options)), db_((fs::path(options_.dataDir) / "kavrel.db").string(), options_.threads + 2),
      http_(std::make_unique<httplib::Server>())
{
    // libsodium has to start before any random bytes, hashing or password work elsewhere in the
    // server; a negative result means it could not.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    fs::create_directories(options_.dataDir);
    // Replacing the permissions leaves only the owner able to read, write or enter the directory
    // holding the database and uploads.
    fs::permissions(options_.dataDir, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(uploadsDir());
    useTimeZone(options_.timeZone);
    // Migrations run after the directory exists, because acquire opens, and if needed creates,
    // kavrel.db inside it.
    migrate();
    registerRoutes();
}

KavrelServer::~KavrelServer()
{
    stop();
}

std::string KavrelServer::uploadsDir() const
{
    return (fs::path(options_.dataDir) / "uploads").string();
}

std::string KavrelServer::pictureUrl(const httplib::Request& req, const std::optional<std::string>& file) const
{
    if (!file || file->empty())
        return {};
    std::string origin = options_.publicOrigin;
    if (origin.empty()) {
        const std::string host = req.get_header_value("Host");
        origin = "http://" + (host.empty() ? options_.host + ":" + std::to_string(port_) : host);
    }
    return origin + "/uploads/" + *file;
}

void KavrelServer::migrate()
{
    auto c = db_.acquire();
    std::int64_t version = 0;
    {
        auto v = c->prepare("PRAGMA user_version");
        v.step();
        version = v.integer(0);
    }
    // Steps run in order from the stored version, so a fresh database at 0 goes through all three,
    // and the IF EXISTS drops of step 3 do nothing there. Each step sets user_version inside its
    // own transaction, so a failing step leaves the previous version stored.
    if (version < 1)
        migrateTo1(*c);
    if (version < 2) {
        Transaction t(*c);
        c->exec("CREATE INDEX products_barcode ON products(user_id, bar_code); PRAGMA user_version = 2;");
        t.commit();
    }
    if (version < 3) {
        // Keyword search now scans names in memory; the trigram index of version 2 goes.
        Transaction t(*c);
        c->exec(R"SQL(
DROP TRIGGER IF EXISTS products_fts_insert;
DROP TRIGGER IF EXISTS products_fts_delete;
DROP TRIGGER IF EXISTS products_fts_update;
DROP TABLE IF EXISTS products_fts;
CREATE INDEX IF NOT EXISTS products_barcode ON products(user_id, bar_code);
PRAGMA user_version = 3;
)SQL");
        t.commit();
    }
}

// Creates the whole first schema in one immediate transaction; order items and online order items
// go with their order through ON DELETE CASCADE, which needs the foreign_keys setting each
// connection turns on.
void KavrelServer::migrateTo1(Connection& conn)
{
    auto* c = &conn;
    Transaction t(*c);
    c->exec(R"SQL(
CREATE TABLE users(
  id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE COLLATE NOCASE, password_hash TEXT NOT NULL,
  business_name TEXT, business_type TEXT, phone_number INTEGER, address TEXT, tax_file TEXT,
  created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE sessions(
  token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id), created_at TEXT NOT NULL);
CREATE TABLE products(
  seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, user_id TEXT NOT NULL REFERENCES users(id),
  name TEXT NOT NULL, selling_price REAL NOT NULL, purchase_price INTEGER, quantity INTEGER,
  bar_code TEXT, image TEXT, batch_number TEXT, expiry_date TEXT,
  gst_rate TEXT, sale_sgst TEXT, sale_cgst TEXT, sale_igst TEXT, base_selling_price TEXT,
  purchase_sgst TEXT, purchase_cgst TEXT, purchase_igst TEXT, base_purchase_price TEXT,
  deleted INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE INDEX products_shop ON products(user_id, deleted, seq);
CREATE TABLE parties(
  seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, user_id TEXT NOT NULL REFERENCES users(id),
  name TEXT, phone_number TEXT, address TEXT, type TEXT NOT NULL CHECK(type IN ('customer','supplier')),
  deleted INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE INDEX parties_shop ON parties(user_id, type, deleted);
CREATE TABLE orders(
  seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, user_id TEXT NOT NULL REFERENCES users(id),
  kind TEXT NOT NULL CHECK(kind IN ('sale','purchase')), party_id TEXT, mode_of_payment TEXT,
  total INTEGER NOT NULL, entry INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE INDEX orders_shop ON orders(user_id, kind, created_at);
CREATE INDEX orders_party ON orders(party_id);
CREATE TABLE order_items(
  order_id TEXT NOT NULL REFERENCES orders(id) ON DELETE CASCADE, position INTEGER NOT NULL, id TEXT NOT NULL,
  product_id TEXT NOT NULL, quantity INTEGER NOT NULL, price REAL NOT NULL, PRIMARY KEY(order_id, position));
CREATE TABLE expenses(
  seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, user_id TEXT NOT NULL REFERENCES users(id),
  header TEXT, description TEXT, mode_of_payment TEXT, amount INTEGER,
  created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE INDEX expenses_shop ON expenses(user_id, created_at);
CREATE TABLE online_orders(
  seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, user_id TEXT NOT NULL REFERENCES users(id),
  consumer TEXT, address TEXT, created_at TEXT NOT NULL);
CREATE TABLE online_order_items(
  order_id TEXT NOT NULL REFERENCES online_orders(id) ON DELETE CASCADE, position INTEGER NOT NULL,
  id TEXT NOT NULL, product_id TEXT, product_name TEXT, product_price INTEGER, product_image TEXT,
  quantity INTEGER, status TEXT NOT NULL, seller_id TEXT, seller_name TEXT, PRIMARY KEY(order_id, position));
PRAGMA user_version = 1;
)SQL");
    t.commit();
}

// Checks run in order: an '@' in the e-mail, a password of at least 8 bytes, the argon2id hash,
// then a lookup of the e-mail. users.email is declared COLLATE NOCASE, so an address differing
// only in ASCII case counts as taken and answers 409. The insert binds ?9 to both created_at and
// updated_at.
std::string KavrelServer::addUser(const NewUser& user)
{
    if (user.email.find('@') == std::string::npos)
        throw badRequest("Enter a valid e-mail address");
    if (user.password.size() < 8)
        throw badRequest("Password should have minimum 8 character");
    const std::string hash = hashPassword(user.password);
    auto c = db_.acquire();
    auto exists = c->prepare("SELECT 1 FROM users WHERE email = ?1").with(user.email);
    if (exists.step())
        throw ApiError(409, "An account with this e-mail already exists");
    const std::string id = newId();
    const std::string now = isoUtc(nowMs());
    c->prepare("INSERT INTO users(id, email, password_hash, business_name, business_type, phone_number, address,"
               " tax_file, created_at, updated_at) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?9)")
        .with(id, user.email, hash, user.businessName, user.businessType, user.phoneNumber,
              user.address, user.taxFile, now)
        .run();
    return id;
}

std::string KavrelServer::hashPassword(const std::string& password) const
{
    char hash[crypto_pwhash_STRBYTES];
    // The fast setting drops both work and memory to libsodium's minimum so hashes are cheap;
    // otherwise the interactive limits apply. The stored text records the algorithm and limits, so
    // verification reads them from the hash itself.
    const auto ops = options_.fastPasswordHashing ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const auto mem = options_.fastPasswordHashing ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    // A nonzero result means the memory limit could not be allocated; the buffer holds
    // NUL-terminated text that becomes the returned string.
    if (crypto_pwhash_str(hash, password.c_str(), password.size(), ops, mem) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return hash;
}

Session KavrelServer::authenticate(const httplib::Request& req)
{
    std::string token;
    const std::string cookies = req.get_header_value("Cookie");
    // The "token" cookie among "a=b; token=...; c=d".
    std::size_t at = 0;
    // Each pass takes the text up to the next ';', drops leading spaces and keeps the value of a
    // "token=" pair: with "a=b; token=xyz" the second pass yields "xyz", and a later token pair
    // replaces an earlier one.
    while (at < cookies.size()) {
        std::size_t end = cookies.find(';', at);
        if (end == std::string::npos)
            end = cookies.size();
        std::string pair = cookies.substr(at, end - at);
        const auto first = pair.find_first_not_of(' ');
        pair = first == std::string::npos ? std::string() : pair.substr(first);
        if (pair.rfind("token=", 0) == 0)
            token = pair.substr(6);
        at = end + 1;
    }
    const std::string bearer = req.get_header_value("Authorization");
    // The bearer header is read only when no cookie token was found, so a cookie wins when both
    // are sent.
    if (token.empty() && bearer.rfind("Bearer ", 0) == 0)
        token = bearer.substr(7);
    if (token.empty())
        throw ApiError(401, "Please sign in to continue");
    // Sessions are stored and looked up by the SHA-256 hex of the token, never the token itself;
    // the returned Session carries that hash beside the shop id.
    const std::string hash = sha256Hex(token);
    auto c = db_.acquire();
    auto s = c->prepare("SELECT user_id FROM sessions WHERE token_hash = ?1").with(hash);
    if (!s.step())
        throw ApiError(401, "Your session has ended, please sign in again");
    return Session{s.text(0), hash};
}

// Every pattern is placed under /api/v1, and the wrapper authenticates before the handler runs, so
// a missing or unknown token throws a 401 ApiError that reaches the exception handler and the
// handler is never called.
void KavrelServer::route(const char* method, const std::string& pattern, Handler handler)
{
    const std::string full = "/api/v1" + pattern;
    auto wrapped = [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        const Session session = authenticate(req);
        handler(req, res, session);
    };
    const std::string m = method;
    if (m == "GET")
        http_->Get(full, wrapped);
    else if (m == "POST")
        http_->Post(full, wrapped);
    else if (m == "PUT")
        http_->Put(full, wrapped);
    else if (m == "DELETE")
        http_->Delete(full, wrapped);
}

// Registers the handler on the exact pattern given, with no /api/v1 prefix and no session check.
void KavrelServer::publicRoute(const char* method, const std::string& pattern,
                               std::function<void(const httplib::Request&, httplib::Response&)> handler)
{
    const std::string m = method;
    if (m == "GET")
        http_->Get(pattern, handler);
    else if (m == "POST")
        http_->Post(pattern, handler);
    else if (m == "PUT")
        http_->Put(pattern, handler);
}

void KavrelServer::registerRoutes()
{
    http_->set_tcp_nodelay(true);
    http_->set_keep_alive_timeout(3);
    // Bodies above 6 MiB are refused with 413, which the error handler below words as a too-large
    // upload.
    http_->set_payload_max_length(6 * 1024 * 1024);
    // Each connection is served from a pool of options_.threads workers.
    http_->new_task_queue = [n = options_.threads] { return new httplib::ThreadPool(std::size_t(n)); };

    // Every refusal and failure leaves through here with the same JSON body.
    http_->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        try {
            std::rethrow_exception(ep);
        } catch (const ApiError& e) {
            sendJson(res, e.status, {{"message", e.what()}});
        } catch (const Json::exception& e) {
            sendJson(res, 400, {{"message", "The request body is not valid"}});
        } catch (const std::exception& e) {
            std::cerr << "kavrel-server: " << req.method << ' ' << req.path << " failed: " << e.what() << '\n';
            sendJson(res, 500, {{"message", "Something went wrong on the server"}});
        }
    });
    // A handler that already wrote a body keeps it; only bodiless error statuses, such as an
    // unmatched path (404) or an oversize payload (413), get a generated JSON message.
    http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            const char* text = res.status == 404 ? "Not found" : res.status == 413 ? "The upload is too large" : "Request failed";
            sendJson(res, res.status, {{"message", text}});
        }
    });

    registerAuthRoutes();
    registerInventoryRoutes();
    registerOrderRoutes();
    registerPartyRoutes();
    registerExpenseRoutes();
    registerReportRoutes();
    registerOnlineOrderRoutes();
    registerPages();
}

int KavrelServer::start()
{
    // With port 0 any free port is bound and returned; otherwise the configured port is bound and
    // -1 recorded on failure, and either failure throws before a thread starts.
    if (options_.port == 0)
        port_ = http_->bind_to_any_port(options_.host);
    else
        port_ = http_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
    if (port_ <= 0)
        throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // Waits until the background thread is actually listening, so a caller such as a test can
    // connect as soon as start returns.
    while (!http_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

bool KavrelServer::listen()
{
    // port_ takes the configured number, which stays 0 here when any free port was asked for.
    port_ = options_.port;
    return http_->listen(options_.host, options_.port);
}

void KavrelServer::stop()
{
    // The join happens only when start created the thread, so stop after listen or a second stop
    // does no more than stop the server.
    if (http_)
        http_->stop();
    if (thread_.joinable())
        thread_.join();
}

} // namespace kavrel::server
