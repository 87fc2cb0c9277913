/*
 * Serves a signed-in user's online orders and two static HTML pages. The order list and both bulk
 * status routes share onlineOrdersJson. It reads the orders newest first and runs a second query
 * per order for its item lines. As a result, the bulk routes answer with the whole refreshed list
 * rather than the single order they changed. The privacy and terms pages are rendered once, when
 * the routes are registered, and are then served without a session.
 */
#include "records.h"

#include <httplib.h>

namespace kavrel::server {

namespace {

// Builds the JSON array of one user's online orders, with one extra item query per order; every
// order carries a constant __v of 0.
Json onlineOrdersJson(Connection& c, const std::string& userId)
{
    Json list = Json::array();
    // seq breaks ties between orders with the same created_at, so the list order is stable.
    auto o = c.prepare("SELECT id, consumer, address, created_at FROM online_orders WHERE user_id = ?1"
                       " ORDER BY created_at DESC, seq DESC")
                 .with(userId);
    while (o.step()) {
        Json order;
        // Parsing with exceptions off means malformed text yields a non-object result; only an
        // object is kept, so malformed text, arrays or numbers are sent as null like a missing
        // address.
        const Json address = o.isNull(2) ? Json(nullptr) : Json::parse(o.text(2), nullptr, false);
        order["addresses"] = address.is_object() ? address : Json(nullptr);
        order["_id"] = o.text(0);
        Json items = Json::array();
        // Lines come back in their stored position order.
        auto i = c.prepare("SELECT product_id, product_name, product_price, product_image, quantity, status,"
                           " seller_id, seller_name, id FROM online_order_items WHERE order_id = ?1 ORDER BY position")
                     .with(o.text(0));
        while (i.step()) {
            // Each helper maps a NULL column to JSON null rather than to an empty string or 0.
            auto text = [&](int col) { return i.isNull(col) ? Json(nullptr) : Json(i.text(col)); };
            auto whole = [&](int col) { return i.isNull(col) ? Json(nullptr) : Json(i.integer(col)); };
            items.push_back({{"productId", text(0)},  {"productName", text(1)}, {"productPrice", whole(2)},
                             {"productImage", text(3)}, {"quantity", whole(4)},  {"status", text(5)},
                             {"sellerId", text(6)},    {"sellerName", text(7)},  {"_id", text(8)}});
        }
        order["items"] = std::move(items);
        order["consumer"] = o.isNull(1) ? Json(nullptr) : Json(o.text(1));
        order["createdAt"] = o.text(3);
        order["__v"] = 0;
        list.push_back(std::move(order));
    }
    return list;
}

} // namespace

void KavrelServer::registerOnlineOrderRoutes()
{
    route("GET", "/myorders", [this](const httplib::Request&, httplib::Response& res, const Session& session) {
        auto c = db_.acquire();
        sendJson(res, 200, onlineOrdersJson(*c, session.userId));
    });

    // One route is registered per pair: acceptall sets pending lines to confirmed, and rejectall
    // sets them to rejected.
    for (const auto& [action, status] : {std::pair{"acceptall", "confirmed"}, std::pair{"rejectall", "rejected"}}) {
        // Every pending line of the order takes the new status; the answer is the updated list.
        route("GET", std::string("/myorders/") + action + R"(/([^/]+))",
              [this, status = std::string(status)](const httplib::Request& req, httplib::Response& res, const Session& session) {
                  const std::string id = req.matches[1];
                  auto c = db_.acquire();
                  // The order must belong to the session's user, so another user's order answers
                  // the same 404 as an unknown id.
                  auto known = c->prepare("SELECT 1 FROM online_orders WHERE id = ?1 AND user_id = ?2").with(id, session.userId);
                  if (!known.step())
                      throw notFound("Order");
                  // Only lines still pending change, so lines already confirmed or rejected keep
                  // their status; an order with no pending lines is left unchanged and still
                  // answers 200.
                  c->prepare("UPDATE online_order_items SET status = ?2 WHERE order_id = ?1 AND status = 'pending'")
                      .with(id, status)
                      .run();
                  sendJson(res, 200, onlineOrdersJson(*c, session.userId));
              });
    }
}

void KavrelServer::registerPages()
{
    // Wraps a title and an HTML body in a minimal styled page; both are inserted as raw HTML,
    // which suits the fixed strings passed below.
    auto page = [](const char* title, const char* body) {
        return std::string("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>") + title +
               "</title><style>body{font-family:sans-serif;max-width:40em;margin:2em auto;line-height:1.5;color:#222}"
               "h1{color:#0047ff}</style></head><body><h1>" +
               title + "</h1>" + body + "</body></html>";
    };
    const std::string privacy = page(
        "Privacy Policy",
        "<p>Kavrel keeps your shop's records on the server your shop signs in to: products, parties, orders, "
        "expenses and online orders. They are used only to run your shop and are never sold or shared.</p>"
        "<p>The app on your device keeps only its sign-in cookie. Passwords are stored as salted hashes.</p>"
        "<p>Ask your shop's administrator to export or erase your data at any time.</p>");
    const std::string terms = page(
        "Terms and Conditions",
        "<p>Kavrel is provided to help run a small shop. You are responsible for the correctness of the prices, "
        "taxes and invoices you record and share.</p><p>Keep your password private; sign out on shared devices.</p>");
    // The page text is captured by value, so it is built once at registration; publicRoute
    // handlers receive no Session.
    publicRoute("GET", "/privacy-policy", [privacy](const httplib::Request&, httplib::Response& res) {
        res.set_content(privacy, "text/html; charset=utf-8");
    });
    publicRoute("GET", "/terms-and-condition", [terms](const httplib::Request&, httplib::Response& res) {
        res.set_content(terms, "text/html; charset=utf-8");
    });
}

} // namespace kavrel::server
