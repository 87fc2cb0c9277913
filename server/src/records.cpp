/*
 * Builds the JSON forms of products, parties, expenses, users and orders from statement rows,
 * along with the shared SQL column lists they are read with. Each reader takes columns by
 * position, so every list must keep the order its reader expects. Products are written straight to
 * text by appendProductText, and productJson parses that same text, so both forms stay identical.
 * orderJson puts together an order, its lines with full products, its party with balances from
 * partySelect, and a small user record, using several queries on one connection.
 */
#include "records.h"

#include <httplib.h>

#include <charconv>

namespace kavrel::server {

// Twenty-one columns; appendProductText reads them at offsets 0 to 20 in exactly this order.
const char* const kProductColumns =
    "id, name, selling_price, purchase_price, quantity, bar_code, image, batch_number, expiry_date, gst_rate,"
    " sale_sgst, sale_cgst, sale_igst, base_selling_price, purchase_sgst, purchase_cgst, purchase_igst,"
    " base_purchase_price, user_id, created_at, updated_at";

const char* const kProductColumnsOfP =
    "p.id, p.name, p.selling_price, p.purchase_price, p.quantity, p.bar_code, p.image, p.batch_number,"
    " p.expiry_date, p.gst_rate, p.sale_sgst, p.sale_cgst, p.sale_igst, p.base_selling_price, p.purchase_sgst,"
    " p.purchase_cgst, p.purchase_igst, p.base_purchase_price, p.user_id, p.created_at, p.updated_at";

// Eight columns; partySelect appends the balance, credit and settle sums as columns 8, 9 and 10.
const char* const kPartyColumns = "p.id, p.name, p.phone_number, p.address, p.type, p.user_id, p.created_at, p.updated_at";

const char* const kExpenseColumns =
    "id, header, amount, description, mode_of_payment, user_id, created_at, updated_at";

namespace {

Json optText(const Statement& row, int column)
{
    return row.isNull(column) ? Json(nullptr) : Json(row.text(column));
}

Json optInt(const Statement& row, int column)
{
    return row.isNull(column) ? Json(nullptr) : Json(row.integer(column));
}

} // namespace

namespace {

// Writes text as a quoted JSON string. For example, a"b becomes "a\"b". Bytes 0x80 and above pass
// through unchanged, so UTF-8 text is copied whole.
void appendEscaped(std::string& out, std::string_view text)
{
    out += '"';
    // Runs of plain characters go in whole; only quotes, backslashes and controls are escaped.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if (ch >= 0x20 && ch != '"' && ch != '\\')
            continue;
        // Flushes the plain run that ends just before this character; plain then moves past it.
        out.append(text.substr(plain, i - plain));
        plain = i + 1;
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        }
        }
    }
    out.append(text.substr(plain));
    out += '"';
}

// "key": then the column's text, or null.
void appendText(std::string& out, const char* key, const Statement& row, int column)
{
    out += '"';
    out += key;
    out += "\":";
    if (row.isNull(column))
        out += "null";
    else
        appendEscaped(out, row.view(column));
}

void appendInt(std::string& out, const char* key, const Statement& row, int column)
{
    out += '"';
    out += key;
    out += "\":";
    if (row.isNull(column)) {
        out += "null";
    } else {
        // Twenty-four bytes hold any 64-bit integer in decimal, sign included.
        char buf[24];
        out.append(buf, std::to_chars(buf, buf + sizeof buf, row.integer(column)).ptr);
    }
}

} // namespace

void appendProductText(std::string& out, const Statement& row, const KavrelServer& server, const httplib::Request& req,
                       int at)
{
    // Written straight to text: the inventory list is the server's busiest answer.
    out += '{';
    appendText(out, "_id", row, at + 0);
    out += ',';
    appendText(out, "name", row, at + 1);
    out += ",\"sellingPrice\":";
    char number[64];
    // to_chars writes the shortest text that reads back to the same double.
    const double price = row.real(at + 2);
    const auto end = std::to_chars(number, number + sizeof number, price).ptr;
    std::string_view priceText(number, std::size_t(end - number));
    out += priceText;
    // 'e' and 'E' cover exponent forms, and 'n' covers the inf and nan spellings, so none of these
    // get ".0".
    if (priceText.find_first_of(".eEn") == std::string_view::npos)
        out += ".0"; // a price is a real number on the wire, 118 reads 118.0
    out += ',';
    appendInt(out, "purchasePrice", row, at + 3);
    out += ',';
    appendInt(out, "quantity", row, at + 4);
    out += ',';
    appendText(out, "barCode", row, at + 5);
    out += ",\"image\":";
    // A product without a picture, or one whose URL comes back empty, is sent as null.
    const std::string url = server.pictureUrl(req, row.optText(at + 6));
    if (url.empty())
        out += "null";
    else
        appendEscaped(out, url);
    out += ',';
    appendText(out, "batchNumber", row, at + 7);
    out += ",\"expiryDate\":";
    if (row.isNull(at + 8))
        out += "null";
    else
        appendEscaped(out, row.text(at + 8) + "T00:00:00.000Z");
    static const char* gstKeys[] = {"GSTRate",          "saleSGST",     "saleCGST",     "saleIGST",
                                    "baseSellingPrice", "purchaseSGST", "purchaseCGST", "purchaseIGST",
                                    "basePurchasePrice"};
    // The nine GST figures sit at columns at+9 to at+17 in the order of gstKeys, and each goes out
    // as text.
    for (int i = 0; i < 9; ++i) {
        out += ',';
        appendText(out, gstKeys[i], row, at + 9 + i);
    }
    out += ',';
    appendText(out, "user", row, at + 18);
    out += ',';
    appendText(out, "createdAt", row, at + 19);
    out += ',';
    appendText(out, "updatedAt", row, at + 20);
    out += ",\"__v\":0}";
}

// Parsing the hand-written text keeps the Json form byte for byte the same as the list answer; it
// costs a serialise and a parse per product.
Json productJson(const Statement& row, const KavrelServer& server, const httplib::Request& req, int at)
{
    std::string text;
    appendProductText(text, row, server, req, at);
    return Json::parse(text);
}

std::string partySelect(const std::string& where, bool includeDeleted)
{
    // A party with no Credit or Settle orders gets 0 for all three sums through the LEFT JOIN and
    // COALESCE. For example, Credit orders of 500 and 300 and a Settle order of 200 give credit
    // 800, settle 200 and balance 600. ?1 is the shop's user id, used in both the inner and outer
    // query; `where` is pasted in verbatim after it.
    return std::string("SELECT ") + kPartyColumns +
           ", COALESCE(s.credit, 0) - COALESCE(s.settle, 0), COALESCE(s.credit, 0), COALESCE(s.settle, 0)"
           " FROM parties p LEFT JOIN (SELECT party_id,"
           " SUM(CASE WHEN mode_of_payment = 'Credit' THEN total ELSE 0 END) AS credit,"
           " SUM(CASE WHEN mode_of_payment = 'Settle' THEN total ELSE 0 END) AS settle"
           " FROM orders WHERE user_id = ?1 AND party_id IS NOT NULL GROUP BY party_id) s ON s.party_id = p.id"
           " WHERE p.user_id = ?1 " + (includeDeleted ? "" : "AND p.deleted = 0 ") + where;
}

Json partyJson(const Statement& row)
{
    Json p;
    p["_id"] = row.text(0);
    p["name"] = optText(row, 1);
    p["phoneNumber"] = optText(row, 2);
    p["address"] = optText(row, 3);
    p["type"] = row.text(4);
    p["user"] = row.text(5);
    p["createdAt"] = row.text(6);
    p["updatedAt"] = row.text(7);
    // The three sums are read as integers.
    p["balance"] = row.integer(8);
    p["totalCreditAmount"] = row.integer(9);
    p["totalSettleAmount"] = row.integer(10);
    p["__v"] = 0;
    return p;
}

Json expenseJson(const Statement& row)
{
    Json e;
    e["_id"] = row.text(0);
    e["header"] = optText(row, 1);
    e["amount"] = optInt(row, 2);
    e["description"] = optText(row, 3);
    e["modeOfPayment"] = optText(row, 4);
    e["user"] = row.text(5);
    e["createdAt"] = row.text(6);
    e["updatedAt"] = row.text(7);
    e["__v"] = 0;
    return e;
}

Json userJson(Connection& c, const std::string& userId)
{
    auto s = c.prepare("SELECT id, email, business_name, business_type, phone_number, address, tax_file,"
                       " created_at, updated_at FROM users WHERE id = ?1")
                 .with(userId);
    // A missing user is answered with 401, so a session whose account is gone counts as signed
    // out.
    if (!s.step())
        throw ApiError(401, "Your account no longer exists");
    Json u;
    u["_id"] = s.text(0);
    u["email"] = s.text(1);
    u["businessName"] = optText(s, 2);
    u["businessType"] = optText(s, 3);
    u["phoneNumber"] = optInt(s, 4);
    u["address"] = optText(s, 5);
    // Every user is sent with the fixed role "seller".
    u["role"] = "seller";
    u["taxFile"] = optText(s, 6);
    u["createdAt"] = s.text(7);
    u["updatedAt"] = s.text(8);
    u["__v"] = 0;
    return u;
}

std::optional<Json> findParty(Connection& c, const std::string& userId, const std::string& partyId, const char* type)
{
    // With a type, the party must also be of that type. Deleted parties are never found here,
    // because includeDeleted stays false.
    auto s = c.prepare(partySelect(type ? "AND p.id = ?2 AND p.type = ?3" : "AND p.id = ?2"));
    s.bind(1, userId).bind(2, partyId);
    if (type)
        s.bind(3, type);
    if (!s.step())
        return std::nullopt;
    return partyJson(s);
}

Json orderJson(Connection& c, const std::string& orderId, const KavrelServer& server, const httplib::Request& req)
{
    auto o = c.prepare("SELECT id, user_id, party_id, mode_of_payment, total, created_at, updated_at, kind"
                       " FROM orders WHERE id = ?1")
                 .with(orderId);
    // The order is looked up by id alone; its user_id then scopes the product and party queries
    // below.
    if (!o.step())
        throw notFound("Order");
    const std::string userId = o.text(1);
    Json order;
    order["_id"] = o.text(0);

    Json items = Json::array();
    // The LEFT JOIN keeps a line whose product is missing or belongs to another shop. Deleted
    // products still join, because there is no deleted filter.
    auto it = c.prepare(std::string("SELECT i.id, i.quantity, i.price, ") + kProductColumnsOfP +
                        " FROM order_items i LEFT JOIN products p ON p.id = i.product_id AND p.user_id = ?2"
                        " WHERE i.order_id = ?1 ORDER BY i.position")
                  .with(orderId, userId);
    while (it.step()) {
        Json item;
        item["_id"] = it.text(0);
        // Column 3 is p.id, which is null when the join found no product; the product is then read
        // from offset 3.
        const Json product = it.isNull(3) ? Json(nullptr) : productJson(it, server, req, 3);
        item["product"] = product;
        item["quantity"] = it.integer(1);
        // Lines go out in whole rupees; the exact price stays stored.
        item["price"] = roundRupees(it.real(2));
        // The line's image is its product's image URL, or null when there is no product.
        item["image"] = product.is_object() ? product["image"] : Json(nullptr);
        items.push_back(std::move(item));
    }
    order["orderItems"] = std::move(items);
    order["modeOfPayment"] = optText(o, 3);
    Json party = nullptr;
    if (!o.isNull(2)) {
        // A party removed from the directory still shows on its old orders.
        auto s = c.prepare(partySelect("AND p.id = ?2", true));
        s.with(userId, o.text(2));
        if (s.step())
            party = partyJson(s);
    }
    order["party"] = party;
    // The user is read again in its short form; a missing user leaves it null rather than failing
    // the order.
    auto u = c.prepare("SELECT id, tax_file FROM users WHERE id = ?1").with(userId);
    Json user = nullptr;
    if (u.step())
        user = Json{{"_id", u.text(0)}, {"taxFile", optText(u, 1)}};
    order["user"] = user;
    order["total"] = o.integer(4);
    order["createdAt"] = o.text(5);
    order["updatedAt"] = o.text(6);
    order["__v"] = 0;
    return order;
}

Json ordersJson(Connection& c, Statement& ids, const KavrelServer& server, const httplib::Request& req)
{
    std::vector<std::string> list;
    // All ids are read before any order is built, so the ids statement has finished stepping
    // before orderJson runs its own queries.
    while (ids.step())
        list.push_back(ids.text(0));
    Json out = Json::array();
    for (const auto& id : list)
        out.push_back(orderJson(c, id, server, req));
    return out;
}

} // namespace kavrel::server
