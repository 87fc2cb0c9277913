/*
 * Starts a real server over a temporary data directory and wraps cpp-httplib clients, so tests can
 * call its HTTP API either anonymously or as a signed-in shop. The constructor builds and starts
 * the server. restart tears it down and builds a new one over the same directory, so stored data
 * survives. Each request helper opens a fresh loopback client on the server's current port and
 * adds the shop's token as a cookie when a shop is given. It then turns the reply into an Answer.
 * createShop adds the user directly through the server object, then signs in over HTTP to get its
 * token.
 */
#include "server_fixture.h"

#include <stdexcept>

namespace kavrel::test {

namespace {

server::ServerOptions optionsFor(const QString& dir)
{
    server::ServerOptions o;
    o.dataDir = dir.toStdString();
    // Port 0 leaves the choice of port to the server; helpers always ask port() rather than
    // keeping a number.
    o.port = 0;
    o.threads = 16;
    o.fastPasswordHashing = true;
    return o;
}

} // namespace

// dir_ is declared before server_, so it is constructed first and dir_.path() is already valid
// here. Destruction runs in reverse, so the server goes before its directory is removed.
ServerFixture::ServerFixture() : server_(std::make_unique<server::KavrelServer>(optionsFor(dir_.path())))
{
    server_->start();
}

ServerFixture::~ServerFixture() = default;

void ServerFixture::restart()
{
    // The old server is stopped and destroyed before the new one is built, so two servers never
    // run over the same data directory at once. The new one may listen on a different port, which
    // every helper reads again through port().
    server_->stop();
    server_.reset();
    server_ = std::make_unique<server::KavrelServer>(optionsFor(dir_.path()));
    server_->start();
}

ServerFixture::Shop ServerFixture::createShop(const std::string& email, const std::string& password)
{
    server::NewUser user;
    user.email = email;
    user.password = password;
    user.businessName = "Shop " + email.substr(0, email.find('@'));
    user.businessType = "Retail";
    user.phoneNumber = 9876543210;
    user.address = "1 Main Road";
    user.taxFile = "27AAAAA0000A1Z5";
    Shop shop;
    shop.email = email;
    shop.password = password;
    shop.userId = server_->addUser(user);
    const Answer a = login(email, password);
    // A failed sign-in stops test setup at once, carrying the raw reply so the server's reason is
    // visible.
    if (a.status != 200)
        throw std::runtime_error("test shop cannot sign in: " + a.raw);
    shop.token = a.body["token"].get<std::string>();
    return shop;
}

ServerFixture::Answer ServerFixture::login(const std::string& email, const std::string& password)
{
    return post(nullptr, "/api/v1/login", Json{{"email", email}, {"password", password}});
}

httplib::Headers ServerFixture::headers(const Shop* shop) const
{
    httplib::Headers h;
    // The token travels only as a cookie named token. A null shop sends no credentials at all.
    if (shop)
        h.emplace("Cookie", "token=" + shop->token);
    return h;
}

ServerFixture::Answer ServerFixture::answer(const httplib::Result& r)
{
    Answer a;
    // On a connection failure the Answer keeps status 0 and empty fields.
    if (!r)
        return a;
    a.status = r->status;
    a.raw = r->body;
    a.contentType = r->get_header_value("Content-Type");
    a.setCookie = r->get_header_value("Set-Cookie");
    // Parsed with exceptions off: a non-JSON body such as an HTML page or an image gives a
    // discarded value instead of throwing, while raw still holds the exact bytes.
    a.body = Json::parse(r->body, nullptr, false);
    return a;
}

ServerFixture::Answer ServerFixture::get(const Shop* shop, const std::string& path)
{
    httplib::Client c("127.0.0.1", port());
    return answer(c.Get(path.c_str(), headers(shop)));
}

ServerFixture::Answer ServerFixture::del(const Shop* shop, const std::string& path)
{
    httplib::Client c("127.0.0.1", port());
    return answer(c.Delete(path.c_str(), headers(shop)));
}

ServerFixture::Answer ServerFixture::post(const Shop* shop, const std::string& path, const Json& body)
{
    return sendRaw(shop, "POST", path, body.dump(), "application/json");
}

ServerFixture::Answer ServerFixture::put(const Shop* shop, const std::string& path, const Json& body)
{
    return sendRaw(shop, "PUT", path, body.dump(), "application/json");
}

ServerFixture::Answer ServerFixture::sendRaw(const Shop* shop, const std::string& method, const std::string& path,
                                             const std::string& body, const std::string& contentType)
{
    httplib::Client c("127.0.0.1", port());
    // Any method other than "PUT" is sent as POST.
    if (method == "PUT")
        return answer(c.Put(path.c_str(), headers(shop), body, contentType.c_str()));
    return answer(c.Post(path.c_str(), headers(shop), body, contentType.c_str()));
}

ServerFixture::Answer ServerFixture::postForm(const Shop* shop, const std::string& path,
                                              const httplib::MultipartFormDataItems& items, const std::string& method)
{
    httplib::Client c("127.0.0.1", port());
    // Multipart items go as PUT only when asked; every other method string gives POST.
    if (method == "PUT")
        return answer(c.Put(path.c_str(), headers(shop), items));
    return answer(c.Post(path.c_str(), headers(shop), items));
}

std::string tinyPng()
{
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
        0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
        0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The length is passed explicitly because the bytes contain zeros, which would cut a C-string
    // conversion short.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

} // namespace kavrel::test
