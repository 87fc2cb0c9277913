#pragma once

#include "server.h"

#include <QTemporaryDir>
#include <httplib.h>
#include <memory>
#include <string>

namespace kavrel::test {

using Json = nlohmann::ordered_json;

// A real kavrel-server on an ephemeral loopback port over a temporary data directory,
// with plain HTTP helpers that sign requests with a shop's token.
class ServerFixture {
public:
    struct Shop {
        std::string email;
        std::string password;
        std::string token;
        std::string userId;
    };
    struct Answer {
        int status = 0;
        Json body;
        std::string raw;
        std::string contentType;
        std::string setCookie;
    };

    ServerFixture();
    ~ServerFixture();

    int port() const { return server_->port(); }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port()); }
    server::KavrelServer& server() { return *server_; }
    QString dataDir() const { return dir_.path(); }

    // Stops the server and starts a new one over the same data directory.
    void restart();

    // Creates a shop account and signs it in.
    Shop createShop(const std::string& email, const std::string& password = "password123");
    Answer login(const std::string& email, const std::string& password);

    Answer get(const Shop* shop, const std::string& path);
    Answer del(const Shop* shop, const std::string& path);
    Answer post(const Shop* shop, const std::string& path, const Json& body);
    Answer put(const Shop* shop, const std::string& path, const Json& body);
    Answer sendRaw(const Shop* shop, const std::string& method, const std::string& path, const std::string& body,
                   const std::string& contentType);
    Answer postForm(const Shop* shop, const std::string& path, const httplib::MultipartFormDataItems& items,
                    const std::string& method = "POST");

private:
    httplib::Headers headers(const Shop* shop) const;
    static Answer answer(const httplib::Result& r);

    QTemporaryDir dir_;
    std::unique_ptr<server::KavrelServer> server_;
};

// A small valid PNG (1x1 pixel).
std::string tinyPng();

} // namespace kavrel::test
