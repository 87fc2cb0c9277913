#pragma once

#include "name_index.h"
#include "sqlite.h"
#include "util.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace kavrel::server {

struct ServerOptions {
    std::string dataDir;              // holds kavrel.db and uploads/
    std::string host = "127.0.0.1";
    int port = 8080;                  // 0: any free port
    std::string timeZone = "Asia/Kolkata"; // the shop's zone: reports and zone-less times
    std::string publicOrigin;         // origin used in picture addresses; empty: the request's Host
    // Worker threads; an idle keep-alive connection holds one, and a client keeps several open.
    int threads = 32;
    // Tests only: argon2id at its minimum cost, so that a suite can sign in hundreds of times.
    bool fastPasswordHashing = false;
};

struct NewUser {
    std::string email;
    std::string password;
    std::string businessName;
    std::string businessType;
    std::optional<std::int64_t> phoneNumber;
    std::string address;
    std::string taxFile;
};

// The signed-in shop of one request.
struct Session {
    std::string userId;
    std::string tokenHash;
};

// kavrel-server: the REST API under /api/v1, product pictures under /uploads/ and the two
// web pages. Every business row carries its shop and every query is scoped to the signed-in one.
class KavrelServer {
public:
    explicit KavrelServer(ServerOptions options);
    ~KavrelServer();

    // Creates a shop account; throws ApiError when the e-mail is taken or a rule is broken.
    std::string addUser(const NewUser& user);
    Database& database() { return db_; }
    const ServerOptions& options() const { return options_; }

    // Binds and serves in a background thread; returns the bound port.
    int start();
    // Binds and serves on the calling thread until stop().
    bool listen();
    void stop();
    int port() const { return port_; }

    // Route table pieces, one per resource (defined in routes_*.cpp).
    using Handler = std::function<void(const httplib::Request&, httplib::Response&, const Session&)>;
    void route(const char* method, const std::string& pattern, Handler handler);
    void publicRoute(const char* method, const std::string& pattern,
                     std::function<void(const httplib::Request&, httplib::Response&)> handler);

    std::string uploadsDir() const;
    // argon2id hash of a password, in libsodium's self-describing text form.
    std::string hashPassword(const std::string& password) const;
    std::string pictureUrl(const httplib::Request& req, const std::optional<std::string>& file) const;

private:
    void migrate();
    void migrateTo1(Connection& c);
    void registerRoutes();
    void registerAuthRoutes();
    void registerInventoryRoutes();
    void registerOrderRoutes();
    void registerPartyRoutes();
    void registerExpenseRoutes();
    void registerReportRoutes();
    void registerOnlineOrderRoutes();
    void registerPages();
    Session authenticate(const httplib::Request& req);

    ServerOptions options_;
    Database db_;
    NameIndex names_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = 0;
};

// Sets the process time zone used for zone-less times (the shop's zone).
void useTimeZone(const std::string& zone);

// JSON body of a request as an object; anything else is a 400.
Json jsonBody(const httplib::Request& req);
void sendJson(httplib::Response& res, int status, const Json& body);

} // namespace kavrel::server
