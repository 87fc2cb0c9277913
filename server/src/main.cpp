// kavrel-server: serve the shop's REST API, or add a shop account.
//   kavrel-server serve --listen 127.0.0.1:8080 --data DIR [--demo] [--time-zone Asia/Kolkata]
//                       [--public-origin http://shop.example:8080] [--threads 32]
//   kavrel-server add-user --data DIR --email E --business NAME [--business-type T] [--phone N]
//                          [--address A] [--tax-file GSTIN]      (the password is read from standard input)
// The demo shop's password comes from KAVREL_DEMO_PASSWORD (or --demo-password-file F); without
// either a random one is generated and printed once.
#include "demo.h"
#include "server.h"

#include <sodium.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <map>

using namespace kavrel::server;

namespace {

// Prints the command forms to standard error.
int usage()
{
    std::cerr << "usage:\n"
                 "  kavrel-server serve --listen HOST:PORT --data DIR [--demo] [--demo-password-file F]\n"
                 "                      [--time-zone ZONE] [--public-origin URL] [--threads N]\n"
                 "  kavrel-server add-user --data DIR --email E --business NAME [--business-type T]\n"
                 "                         [--phone N] [--address A] [--tax-file T]   (password on stdin)\n";
    // Exit status 2 marks bad usage; runtime failures in main return 1.
    return 2;
}

// --key value pairs and bare --flags.
std::map<std::string, std::string> parseArgs(int argc, char** argv, int from)
{
    // Every argument must start with "--"; only --demo stands alone, and every other key takes the
    // next argument. A repeated key keeps its last value, so "--data /x --demo" yields {data: /x,
    // demo: 1}.
    std::map<std::string, std::string> out;
    for (int i = from; i < argc; ++i) {
        std::string key = argv[i];
        if (key.rfind("--", 0) != 0)
            throw std::invalid_argument("unexpected argument " + key);
        key = key.substr(2);
        if (key == "demo") {
            out[key] = "1";
            continue;
        }
        if (i + 1 >= argc)
            throw std::invalid_argument("--" + key + " needs a value");
        out[key] = argv[++i];
    }
    return out;
}

// Reads one line and drops a trailing carriage return; an empty line gives an empty password.
std::string readPassword()
{
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

int serve(const std::map<std::string, std::string>& args)
{
    ServerOptions options;
    // Returns the option's value, or the fallback when the key was not given.
    const auto get = [&](const char* k, std::string fallback) {
        const auto it = args.find(k);
        return it == args.end() ? fallback : it->second;
    };
    options.dataDir = get("data", "");
    if (options.dataDir.empty())
        return usage();
    const std::string listen = get("listen", "127.0.0.1:8080");
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos)
        return usage();
    options.host = listen.substr(0, colon);
    options.port = std::stoi(listen.substr(colon + 1));
    // The time zone comes from --time-zone first, then KAVREL_TIME_ZONE, then Asia/Kolkata.
    options.timeZone = get("time-zone", std::getenv("KAVREL_TIME_ZONE") ? std::getenv("KAVREL_TIME_ZONE") : "Asia/Kolkata");
    options.publicOrigin = get("public-origin", "");
    options.threads = std::stoi(get("threads", "32"));

    // Block the stop signals before any thread starts, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    KavrelServer server(options);
    if (args.count("demo")) {
        std::string password;
        // The password comes from a non-empty KAVREL_DEMO_PASSWORD first, then the first line of
        // the password file.
        if (const char* env = std::getenv("KAVREL_DEMO_PASSWORD"); env && *env) {
            password = env;
        } else if (args.count("demo-password-file")) {
            std::ifstream in(args.at("demo-password-file"));
            std::getline(in, password);
        }
        const bool generated = password.empty();
        // Only a generated password is printed, since the caller has no other way to learn it.
        if (generated)
            password = randomHex(6);
        seedDemo(server, password);
        std::cout << "Demo shop: " << kDemoEmail;
        if (generated)
            std::cout << "  password: " << password << "  (set KAVREL_DEMO_PASSWORD to choose it)";
        std::cout << std::endl;
    }
    server.start();
    std::cout << "kavrel-server listening on http://" << options.host << ':' << server.port() << std::endl;
    int signal = 0;
    // The main thread waits here until SIGINT or SIGTERM arrives, then stops the server before
    // returning.
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}

int addUser(const std::map<std::string, std::string>& args)
{
    // The data directory, email and business name are required.
    if (!args.count("data") || !args.count("email") || !args.count("business"))
        return usage();
    ServerOptions options;
    options.dataDir = args.at("data");
    // The server is built only for its database and is never started, so nothing listens.
    KavrelServer server(options);
    NewUser user;
    user.email = args.at("email");
    user.businessName = args.at("business");
    user.businessType = args.count("business-type") ? args.at("business-type") : "Retail";
    if (args.count("phone"))
        user.phoneNumber = std::stoll(args.at("phone"));
    user.address = args.count("address") ? args.at("address") : "";
    user.taxFile = args.count("tax-file") ? args.at("tax-file") : "";
    // The password is read last, after every argument check has passed.
    user.password = readPassword();
    const std::string id = server.addUser(user);
    std::cout << "Created shop account " << user.email << " (" << id << ")" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    try {
        // Parsing errors throw invalid_argument, which is caught below.
        const auto args = parseArgs(argc, argv, 2);
        if (command == "serve")
            return serve(args);
        if (command == "add-user")
            return addUser(args);
    } catch (const ApiError& e) {
        std::cerr << "kavrel-server: " << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "kavrel-server: " << e.what() << '\n';
        return 1;
    }
    // An unknown command falls through to the usage text.
    return usage();
}
