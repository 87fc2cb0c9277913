/*
 * Implements a scriptable cpp-httplib server on a loopback port, plus two raw-socket helpers for
 * connection failures. Every GET, DELETE, POST, PUT and PATCH funnels into dispatch, which records
 * the request as a Seen and then runs the handler registered for that exact method and path.
 * routes_ and seen_ are shared between the test thread and the server thread under mutex_.
 * StallingListener fills a listen queue so that connects hang, and closedPort gives a port with no
 * listener so that connects are refused.
 */
#include "fixture_server.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kavrel::test {

struct FixtureServer::Impl {
    httplib::Server server;
    std::thread thread;
};

// Header names are compared case-insensitively and the first match in multimap order wins. A
// missing header and an empty one both give an empty string.
std::string FixtureServer::Seen::header(const std::string& name) const
{
    for (const auto& [k, v] : headers) {
        if (strcasecmp(k.c_str(), name.c_str()) == 0)
            return v;
    }
    return {};
}

FixtureServer::FixtureServer() : impl_(std::make_unique<Impl>())
{
    // GET and DELETE use the body httplib has already read, and never have parts.
    auto plain = [this](const httplib::Request& req, httplib::Response& res) { dispatch(req, res, req.body, {}); };
    // Bodies are read part by part so that a multipart form keeps its order.
    auto reading = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        std::string body;
        std::vector<Seen::Part> parts;
        if (req.is_multipart_form_data()) {
            // The first callback runs on each part's header and pushes a new Part. The second
            // appends data to the most recent Part, so content always lands in the part whose
            // header came just before it.
            reader(
                [&](const httplib::MultipartFormData& f) {
                    parts.push_back({f.name, f.filename, f.content_type, {}});
                    return true;
                },
                [&](const char* data, size_t n) {
                    parts.back().content.append(data, n);
                    return true;
                });
        } else {
            reader([&](const char* data, size_t n) {
                body.append(data, n);
                return true;
            });
        }
        dispatch(req, res, std::move(body), std::move(parts));
    };
    // The ".*" pattern sends every path to dispatch, so requests to unscripted paths are still
    // recorded and answered there.
    impl_->server.Get(".*", plain);
    impl_->server.Delete(".*", plain);
    impl_->server.Post(".*", reading);
    impl_->server.Put(".*", reading);
    impl_->server.Patch(".*", reading);
    impl_->server.set_tcp_nodelay(true);
    // Binding before the thread starts makes port_ known by the time the constructor returns.
    port_ = impl_->server.bind_to_any_port("127.0.0.1");
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // Polls until the server is listening, so that a request sent right after construction is not
    // refused.
    while (!impl_->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FixtureServer::~FixtureServer()
{
    // stop makes listen_after_bind return in the server thread, which can then be joined.
    impl_->server.stop();
    if (impl_->thread.joinable())
        impl_->thread.join();
}

QString FixtureServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void FixtureServer::on(const std::string& method, const std::string& path, Reply reply)
{
    // The Reply is captured by copy. Any delay sleeps on the server thread before the status, each
    // Set-Cookie header (one per entry) and the body are filled in.
    onHandler(method, path, [reply](const Seen&, httplib::Response& res) {
        if (reply.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        res.status = reply.status;
        for (const auto& c : reply.setCookies)
            res.headers.emplace("Set-Cookie", c);
        res.set_content(reply.body, reply.contentType.c_str());
    });
}

void FixtureServer::onHandler(const std::string& method, const std::string& path, Handler handler)
{
    std::lock_guard lock(mutex_);
    // Registering the same method and path again replaces the earlier handler.
    routes_[{method, path}] = std::move(handler);
}

void FixtureServer::dispatch(const httplib::Request& req, httplib::Response& res, std::string body,
                             std::vector<Seen::Part> parts)
{
    Seen seen;
    seen.method = req.method;
    seen.path = req.path;
    const auto q = req.target.find('?');
    // The query is the raw, undecoded text after the first '?', and empty when there is none.
    seen.query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
    for (const auto& [k, v] : req.headers)
        seen.headers.emplace(k, v);
    seen.body = std::move(body);
    seen.parts = std::move(parts);
    // The handler is copied under the lock and run outside it. A slow or delayed reply therefore
    // does not block recording or route changes from the test thread.
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Every request is recorded before the route lookup, including those answered with 404.
        seen_.push_back(seen);
        const auto it = routes_.find({req.method, req.path});
        if (it != routes_.end())
            handler = it->second;
    }
    if (handler) {
        handler(seen, res);
    } else {
        res.status = 404;
        res.set_content(R"({"message":"no such fixture route"})", "application/json");
    }
}

std::vector<FixtureServer::Seen> FixtureServer::requests() const
{
    std::lock_guard lock(mutex_);
    return seen_;
}

FixtureServer::Seen FixtureServer::last() const
{
    std::lock_guard lock(mutex_);
    // With nothing recorded, last returns a default Seen whose fields are all empty.
    return seen_.empty() ? Seen{} : seen_.back();
}

void FixtureServer::clearRequests()
{
    std::lock_guard lock(mutex_);
    seen_.clear();
}

namespace {

// Binding to port 0 lets the kernel choose a free port, which getsockname then reads back.
int boundLoopbackSocket(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

StallingListener::StallingListener()
{
    // The listener is given a backlog of 0 and is never accepted from, so completed handshakes
    // pile up in its queue.
    listenFd_ = boundLoopbackSocket(port_);
    ::listen(listenFd_, 0);
    // Fill the accept queue until a connection no longer completes; after that, new
    // handshakes are dropped and connects hang.
    for (int i = 0; i < 16; ++i) {
        // Each filler connects without blocking. If poll sees it writable within 200 ms, its
        // handshake completed. A timeout means the queue is full, so the loop stops, after at most
        // 16 fillers.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port_));
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers_.push_back(fd);
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 200) == 0)
            break;
    }
}

StallingListener::~StallingListener()
{
    // Closing the fillers and the listener releases the port.
    for (int fd : fillers_)
        ::close(fd);
    ::close(listenFd_);
}

QString StallingListener::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

// The socket is bound and then closed, so the returned port was just free and has no listener.
int closedPort()
{
    int port = 0;
    const int fd = boundLoopbackSocket(port);
    ::close(fd);
    return port;
}

} // namespace kavrel::test
