// kavrel-server throughput with a shop of 10,000 products: requests per second for the first
// inventory page and for a keyword search, with 1 and 8 concurrent loopback clients, next to
// a handler on the same server that answers a fixed 20-product body from memory.
// Goals: at least 0.5 of the fixed-body rate; a search answering within 10 ms at the median.
#include "server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

using namespace kavrel::server;
using Clock = std::chrono::steady_clock;

namespace {

// A request rate over the nominal duration, and the median latency of all samples.
struct Figures {
    double perSecond;
    double medianMs;
};

// Each client thread keeps its own keep-alive connection and sends the same authenticated GET
// until stop is set; the samples are then merged and sorted.
Figures measure(int port, const std::string& path, const std::string& token, int clients, double seconds)
{
    std::atomic<bool> stop{false};
    // One sample vector per thread; each thread writes only at its own index, so no lock is
    // needed.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", port);
            c.set_keep_alive(true);
            const httplib::Headers h = {{"Cookie", "token=" + token}};
            while (!stop) {
                const auto t0 = Clock::now();
                const auto r = c.Get(path.c_str(), h);
                // A failed request ends only that thread; its earlier samples still count, so the
                // rate falls rather than the run stopping.
                if (!r || r->status != 200) {
                    std::fprintf(stderr, "request failed\n");
                    return;
                }
                latencies[std::size_t(i)].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
        });
    }
    // Requests still in flight when stop is set finish and are counted, yet the rate divides by
    // the nominal seconds.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (auto& t : threads)
        t.join();
    std::vector<double> all;
    for (auto& l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    // The median is the element at size/2, so five samples give index 2; with no samples both
    // figures are 0.
    return {double(all.size()) / seconds, all.empty() ? 0 : all[all.size() / 2]};
}

} // namespace

int main()
{
    // A per-process directory keeps concurrent runs apart; it is removed at the end.
    const auto dir = std::filesystem::temp_directory_path() / ("kavrel-bench-" + std::to_string(::getpid()));
    ServerOptions options;
    options.dataDir = dir.string();
    // The port actually in use is read back with server.port() once the server has started.
    options.port = 0;
    options.threads = 8;
    KavrelServer server(options);
    NewUser user;
    user.email = "bench@shop.in";
    user.password = "benchmark-password";
    user.businessName = "Bench";
    const std::string userId = server.addUser(user);

    {
        // All 10,000 inserts go through one connection inside one transaction, committed once.
        auto c = server.database().acquire();
        Transaction t(*c);
        const char* words[] = {"Rice", "Dal", "Oil", "Soap", "Tea", "Coffee", "Biscuit", "Salt", "Sugar", "Masala"};
        for (int i = 0; i < 10000; ++i) {
            // Names combine two words from the list: i = 1234 gives "Tea Soap 1234".
            const std::string name = std::string(words[i % 10]) + " " + words[(i / 10) % 10] + " " + std::to_string(i);
            c->prepare("INSERT INTO products(id, user_id, name, selling_price, purchase_price, quantity, gst_rate, sale_sgst,"
                       " sale_cgst, sale_igst, base_selling_price, created_at, updated_at)"
                       " VALUES(?1, ?2, ?3, ?4, ?5, ?6, '18', '9.00', '9.00', '18.00', '100.00', ?7, ?7)")
                .with(newId(), userId, name, 118.0 + i % 50, std::int64_t(90 + i % 40), std::int64_t(i % 70), isoUtc(nowMs()))
                .run();
        }
        t.commit();
    }

    std::string fixedBody;
    // The route is registered before start; the handler reads fixedBody by reference, and that
    // body is filled only after login, below.
    server.route("GET", "/bench/fixed", [&fixedBody](const httplib::Request&, httplib::Response& res, const Session&) {
        res.set_content(fixedBody, "application/json");
    });
    server.start();

    httplib::Client login("127.0.0.1", server.port());
    const auto signedIn = login.Post("/api/v1/login", R"({"email":"bench@shop.in","password":"benchmark-password"})", "application/json");
    const std::string token = Json::parse(signedIn->body)["token"].get<std::string>();
    const auto page = login.Get("/api/v1/inventory/me?page=1&limit=20", {{"Cookie", "token=" + token}});
    // The fixed handler now returns the very bytes of page 1; this is set before any measuring
    // thread starts.
    fixedBody = page->body; // the same 20 products, from memory

    const std::string pagePath = "/api/v1/inventory/me?page=1&limit=20";
    const std::string searchPath = "/api/v1/inventory/me?keyword=Soap%20Tea";
    // The handler registered as /bench/fixed is requested under /api/v1.
    const std::string fixedPath = "/api/v1/bench/fixed";
    std::printf("kavrel-server, 10,000 products, loopback (fixed body = the same 20 products from memory, same auth)\n");
    std::printf("%-28s %8s %14s %12s %10s\n", "request", "clients", "requests/s", "median ms", "vs fixed");
    // For each client count, three 2-second runs; the ratios divide by the fixed rate measured
    // with the same count.
    for (int clients : {1, 8}) {
        const Figures fixed = measure(server.port(), fixedPath, token, clients, 2.0);
        const Figures list = measure(server.port(), pagePath, token, clients, 2.0);
        const Figures search = measure(server.port(), searchPath, token, clients, 2.0);
        std::printf("%-28s %8d %14.0f %12.3f %10s\n", "fixed 20-product body", clients, fixed.perSecond, fixed.medianMs, "1.00");
        std::printf("%-28s %8d %14.0f %12.3f %10.2f\n", "inventory page 1, limit 20", clients, list.perSecond, list.medianMs,
                    list.perSecond / fixed.perSecond);
        std::printf("%-28s %8d %14.0f %12.3f %10.2f\n", "keyword search", clients, search.perSecond, search.medianMs,
                    search.perSecond / fixed.perSecond);
    }
    std::printf("goals: page and search >= 0.50 of fixed; search median <= 10 ms\n");
    server.stop();
    std::filesystem::remove_all(dir);
    return 0;
}
