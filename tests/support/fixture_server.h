#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace kavrel::test {

// A scriptable HTTP server on an ephemeral loopback port, running in its own thread.
// Each (method, path) answers as told; everything it receives is recorded.
class FixtureServer {
public:
    struct Reply {
        int status = 200;
        std::string body = "{}";
        std::string contentType = "application/json";
        std::vector<std::string> setCookies;
        int delayMs = 0; // wait before answering
    };
    static Reply json(int status, std::string body, std::string contentType = "application/json")
    {
        Reply r;
        r.status = status;
        r.body = std::move(body);
        r.contentType = std::move(contentType);
        return r;
    }
    struct Seen {
        std::string method;
        std::string path;
        std::string query; // the raw query text after '?'
        std::multimap<std::string, std::string> headers;
        std::string body;
        struct Part {
            std::string name, filename, contentType, content;
        };
        std::vector<Part> parts; // a multipart body, in the order sent
        std::string header(const std::string& name) const;
    };
    using Handler = std::function<void(const Seen&, httplib::Response&)>;

    FixtureServer();
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    int port() const { return port_; }
    QString origin() const;

    void on(const std::string& method, const std::string& path, Reply reply);
    void onHandler(const std::string& method, const std::string& path, Handler handler);

    std::vector<Seen> requests() const;
    Seen last() const;
    void clearRequests();

private:
    void dispatch(const httplib::Request& req, httplib::Response& res, std::string body,
                  std::vector<Seen::Part> parts);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
    std::vector<Seen> seen_;
};

// A loopback port that takes no new connections: its accept queue is full and never drained,
// so a client's connect hangs until its own time-out.
class StallingListener {
public:
    StallingListener();
    ~StallingListener();
    int port() const { return port_; }
    QString origin() const;

private:
    int listenFd_ = -1;
    std::vector<int> fillers_;
    int port_ = 0;
};

// A loopback port with nothing listening: connections are refused at once.
int closedPort();

} // namespace kavrel::test
