/*
 * Handles sales and purchases, which share one orders table and differ only by the Kind each route
 * captures. Creating an order first validates the body and every line. It then inserts the order,
 * its lines and the stock changes in one transaction. Deleting an order reverses that stock change
 * inside a transaction of its own. Ledger entries added through credit-history are order rows with
 * entry = 1 and no lines, so they never move stock. Routes that address an existing order or party
 * first check that it belongs to the session's user and is of the expected kind, and answer 404
 * otherwise.
 */
#include "records.h"

#include <httplib.h>

#include <cmath>

namespace kavrel::server {

namespace {

// Holds what differs between a sale and a purchase: the stored kind, the party type allowed and
// the direction of stock movement.
struct Kind {
    const char* name;      // "sale" or "purchase"
    const char* partyType; // who is on the other side
    int stockSign;         // what one unit sold or bought does to the stock
};

// With these signs, a sale of 3 units changes stock by -3 and a purchase of 3 units by +3.
const Kind kSale{"sale", "customer", -1};
const Kind kPurchase{"purchase", "supplier", +1};

// These are the modes allowed on new orders; Settle is accepted only on credit-history entries.
bool isModeOfPayment(const std::string& m)
{
    return m == "Cash" || m == "Credit" || m == "Bank Transfer";
}

// Creates a sale or purchase with its lines and moves the stock, all in one transaction.
std::string createOrder(Connection& c, const Kind& kind, const std::string& userId, const Json& body)
{
    const Json* items = member(body, "orderItems");
    if (!items || !items->is_array() || items->empty())
        throw badRequest("Add at least one product to the order");
    // modeOfPayment and party are optional, but any value given must be valid.
    const auto mode = textField(member(body, "modeOfPayment"), "modeOfPayment");
    if (mode && !isModeOfPayment(*mode))
        throw badRequest("Mode of payment must be Cash, Credit or Bank Transfer");
    const auto partyId = textField(member(body, "party"), "party");
    // The party must exist for this user and have the kind's type, so a sale cannot name a
    // supplier.
    if (partyId && !findParty(c, userId, *partyId, kind.partyType))
        throw badRequest(std::string("Unknown ") + kind.partyType);
    // Credit without a party is rejected; Cash or Bank Transfer orders may omit the party.
    if (mode && *mode == "Credit" && !partyId)
        throw badRequest(std::string("Choose a ") + kind.partyType + " for a credit order");

    struct Line {
        std::string product;
        std::int64_t quantity;
        double price;
    };
    std::vector<Line> lines;
    double sum = 0;
    // Every line is checked before anything is written, so one bad line stops the order before any
    // insert.
    for (const Json& item : *items) {
        if (!item.is_object())
            throw badRequest("Each order line must be an object");
        const auto product = textField(member(item, "product"), "product");
        const auto quantity = wholeNumber(member(item, "quantity"), "quantity");
        const auto price = realNumber(member(item, "price"), "price");
        if (!product)
            throw badRequest("Each order line needs a product");
        if (!quantity || *quantity < 1)
            throw badRequest("quantity must be a whole number of 1 or more");
        if (!price || *price < 0)
            throw badRequest("price must be a number of 0 or more");
        // A product marked deleted, or owned by another user, counts as unknown.
        auto known = c.prepare("SELECT 1 FROM products WHERE id = ?1 AND user_id = ?2 AND deleted = 0").with(*product, userId);
        if (!known.step())
            throw badRequest("Unknown product in the order");
        lines.push_back({*product, *quantity, *price});
        // Example: lines of 2 at 10.5 and 1 at 3 give a sum of 24.0, which roundRupees turns into
        // the stored total.
        sum += *price * double(*quantity);
    }

    const std::string id = newId();
    const std::string now = isoUtc(nowMs());
    // entry = 0 marks an order built from lines, which the sale and purchase reports count;
    // created_at and updated_at get the same time.
    c.prepare("INSERT INTO orders(id, user_id, kind, party_id, mode_of_payment, total, entry, created_at, updated_at)"
              " VALUES(?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?7)")
        .with(id, userId, kind.name, partyId, mode, roundRupees(sum), now)
        .run();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // position is the zero-based index in the request, which keeps the lines in order; each
        // line gets its own id.
        c.prepare("INSERT INTO order_items(order_id, position, id, product_id, quantity, price) VALUES(?1,?2,?3,?4,?5,?6)")
            .with(id, std::int64_t(i), newId(), lines[i].product, lines[i].quantity, lines[i].price)
            .run();
        // A missing stock count is treated as 0. Example: a sale of 3 against a stock of 10 leaves
        // 7, and a purchase of 3 against no count leaves 3. Two lines for the same product each
        // apply their own change.
        c.prepare("UPDATE products SET quantity = COALESCE(quantity, 0) + ?1, updated_at = ?4 WHERE id = ?2 AND user_id = ?3")
            .with(kind.stockSign * lines[i].quantity, lines[i].product, userId, now)
            .run();
    }
    return id;
}

// The shop's order of this kind, or 404.
void requireOrder(Connection& c, const Kind& kind, const std::string& userId, const std::string& orderId)
{
    auto s = c.prepare("SELECT 1 FROM orders WHERE id = ?1 AND user_id = ?2 AND kind = ?3").with(orderId, userId, kind.name);
    if (!s.step())
        throw notFound("Order");
}

} // namespace

void KavrelServer::registerOrderRoutes()
{
    // Each route is registered once per kind, under salesOrder and sales or under purchaseOrder
    // and purchase. The handlers capture a Kind pointer, which stays valid because both Kind
    // objects are namespace-scope constants.
    for (const Kind* kind : {&kSale, &kPurchase}) {
        const std::string orderPath = kind == &kSale ? "salesOrder" : "purchaseOrder";
        const std::string historyPath = kind == &kSale ? "sales" : "purchase";

        route("POST", "/" + orderPath + "/new", [this, kind](const httplib::Request& req, httplib::Response& res, const Session& session) {
            const Json body = jsonBody(req);
            auto c = db_.acquire();
            // createOrder's writes are committed only after it returns, and the response is built
            // from the stored rows after the commit.
            Transaction t(*c);
            const std::string id = createOrder(*c, *kind, session.userId, body);
            t.commit();
            sendJson(res, 201, {{"message", "Order created"}, {"data", orderJson(*c, id, *this, req)}});
        });

        // The party's credit orders and settlements, oldest first, as a ledger reads.
        route("GET", "/" + historyPath + R"(/credit-history/([^/]+))",
              [this, kind](const httplib::Request& req, httplib::Response& res, const Session& session) {
                  const std::string partyId = req.matches[1];
                  auto c = db_.acquire();
                  if (!findParty(*c, session.userId, partyId, kind->partyType))
                      throw notFound("Party");
                  // Only Credit and Settle rows are listed, whether they are line-built credit
                  // orders or manual entries; Cash and Bank Transfer orders are left out, and seq
                  // orders rows that share a timestamp.
                  auto ids = c->prepare("SELECT id FROM orders WHERE user_id = ?1 AND kind = ?2 AND party_id = ?3"
                                        " AND mode_of_payment IN ('Credit', 'Settle') ORDER BY created_at, seq")
                                 .with(session.userId, kind->name, partyId);
                  sendJson(res, 200, {{"data", ordersJson(*c, ids, *this, req)}});
              });

        // A settlement ("Settle": money received or paid) or a manual "Credit" entry.
        route("POST", "/" + historyPath + R"(/credit-history/([^/]+))",
              [this, kind](const httplib::Request& req, httplib::Response& res, const Session& session) {
                  const std::string partyId = req.matches[1];
                  const Json body = jsonBody(req);
                  const auto mode = textField(member(body, "modeOfPayment"), "modeOfPayment");
                  if (!mode || (*mode != "Settle" && *mode != "Credit"))
                      throw badRequest("modeOfPayment must be Settle or Credit");
                  // The amount is read from total or, when total gives no value, from amount; it
                  // must be a whole number above 0.
                  auto amount = wholeNumber(member(body, "total"), "total");
                  if (!amount)
                      amount = wholeNumber(member(body, "amount"), "amount");
                  if (!amount || *amount <= 0)
                      throw badRequest("Enter an amount of 1 or more");
                  std::int64_t when = nowMs();
                  // An optional createdAt back-dates the entry, while updated_at always records
                  // the real time of the request.
                  if (const auto text = textField(member(body, "createdAt"), "createdAt")) {
                      const auto parsed = parseIso(*text);
                      if (!parsed)
                          throw badRequest("createdAt must be a date and time");
                      when = *parsed;
                  }
                  auto c = db_.acquire();
                  if (!findParty(*c, session.userId, partyId, kind->partyType))
                      throw notFound("Party");
                  const std::string id = newId();
                  // entry = 1 keeps this row out of the sale and purchase reports, and because it
                  // has no lines it moves no stock.
                  c->prepare("INSERT INTO orders(id, user_id, kind, party_id, mode_of_payment, total, entry, created_at,"
                             " updated_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, 1, ?7, ?8)")
                      .with(id, session.userId, kind->name, partyId, *mode, *amount, isoUtc(when), isoUtc(nowMs()))
                      .run();
                  sendJson(res, 201, {{"message", "Entry added"}, {"data", orderJson(*c, id, *this, req)}});
              });

        route("PUT", "/upd/" + orderPath + R"(/([^/]+))",
              [this, kind](const httplib::Request& req, httplib::Response& res, const Session& session) {
                  const std::string orderId = req.matches[1];
                  const Json body = jsonBody(req);
                  // Only the total can change; the lines, and the stock they moved, stay as they
                  // were.
                  const auto total = wholeNumber(member(body, "total"), "total");
                  if (!total || *total < 0)
                      throw badRequest("total must be a whole number of 0 or more");
                  auto c = db_.acquire();
                  requireOrder(*c, *kind, session.userId, orderId);
                  // requireOrder has already checked the kind and owner, so this update matches on
                  // id and user alone.
                  c->prepare("UPDATE orders SET total = ?3, updated_at = ?4 WHERE id = ?1 AND user_id = ?2")
                      .with(orderId, session.userId, *total, isoUtc(nowMs()))
                      .run();
                  sendJson(res, 200, {{"message", "Order updated"}, {"data", orderJson(*c, orderId, *this, req)}});
              });

        // Deleting an order undoes its stock movement in the same transaction.
        route("DELETE", "/" + orderPath + R"(/([^/]+))",
              [this, kind](const httplib::Request& req, httplib::Response& res, const Session& session) {
                  const std::string orderId = req.matches[1];
                  auto c = db_.acquire();
                  Transaction t(*c);
                  requireOrder(*c, *kind, session.userId, orderId);
                  // Subtracting stockSign times the product's summed quantity reverses
                  // createOrder: deleting a sale of 3 adds 3 back, and deleting a purchase of 3
                  // takes 3 off. Lines for the same product are summed first. Entries without
                  // lines match no product and change nothing. The update runs ahead of the
                  // DELETE, reading the lines while the order still exists.
                  c->prepare("UPDATE products SET quantity = COALESCE(quantity, 0) - ?3 * (SELECT SUM(i.quantity)"
                             " FROM order_items i WHERE i.order_id = ?1 AND i.product_id = products.id), updated_at = ?4"
                             " WHERE user_id = ?2 AND id IN (SELECT product_id FROM order_items WHERE order_id = ?1)")
                      .with(orderId, session.userId, std::int64_t(kind->stockSign), isoUtc(nowMs()))
                      .run();
                  c->prepare("DELETE FROM orders WHERE id = ?1 AND user_id = ?2").with(orderId, session.userId).run();
                  t.commit();
                  sendJson(res, 200, {{"message", "Order deleted"}});
              });
    }
}

} // namespace kavrel::server
