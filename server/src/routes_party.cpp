/*
 * Creates, edits, soft-deletes, searches and lists customers and suppliers for the session's user.
 * Request bodies pass through phoneField and partyType, which normalise the phone number and
 * restrict the type. Reads go through partySelect, partyJson and findParty, so every route answers
 * with the same party shape. The credit routes are registered once for sales (customers) and once
 * for purchases (suppliers).
 */
#include "records.h"

#include <httplib.h>

namespace kavrel::server {

namespace {

// A JSON integer phone number is stored as its decimal text, so 9876543210 becomes "9876543210";
// an empty string becomes no value and is stored as NULL.
std::optional<std::string> phoneField(const Json& body)
{
    const Json* v = member(body, "phoneNumber");
    if (v && v->is_number_integer())
        return std::to_string(v->get<std::int64_t>());
    auto text = textField(v, "phoneNumber");
    if (text && text->empty())
        return std::nullopt;
    return text;
}

// An absent type gives no value, and any type other than customer or supplier is rejected.
std::optional<std::string> partyType(const Json& body)
{
    const auto type = textField(member(body, "type"), "type");
    if (type && *type != "customer" && *type != "supplier")
        throw badRequest("type must be customer or supplier");
    return type;
}


} // namespace

void KavrelServer::registerPartyRoutes()
{
    route("POST", "/party/new", [this](const httplib::Request& req, httplib::Response& res, const Session& session) {
        const Json body = jsonBody(req);
        const auto name = textField(member(body, "name"), "name");
        if (!name || name->empty())
            throw badRequest("Party name is required");
        // Unlike an update, creation requires a type.
        const auto type = partyType(body);
        if (!type)
            throw badRequest("type must be customer or supplier");
        const std::string id = newId();
        const std::string now = isoUtc(nowMs());
        auto c = db_.acquire();
        c->prepare("INSERT INTO parties(id, user_id, name, phone_number, address, type, created_at, updated_at)"
                   " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)")
            .with(id, session.userId, *name, phoneField(body), textField(member(body, "address"), "address"), *type, now)
            .run();
        // The reply re-reads the stored party so it carries the same fields as the other party
        // routes.
        sendJson(res, 201, {{"message", "Party created"}, {"party", *findParty(*c, session.userId, id)}});
    });

    route("PUT", R"(/update/party/([^/]+))", [this](const httplib::Request& req, httplib::Response& res, const Session& session) {
        const std::string id = req.matches[1];
        const Json body = jsonBody(req);
        auto c = db_.acquire();
        // findParty scopes the id to the session's user, which lets the updates below match on id
        // alone.
        if (!findParty(*c, session.userId, id))
            throw notFound("Party");
        const std::string now = isoUtc(nowMs());
        // Keys left out keep their stored values.
        if (member(body, "name")) {
            const auto name = textField(member(body, "name"), "name");
            if (!name || name->empty())
                throw badRequest("Party name is required");
            c->prepare("UPDATE parties SET name = ?2 WHERE id = ?1").with(id, *name).run();
        }
        // Sending phoneNumber as an empty string clears it.
        if (member(body, "phoneNumber"))
            c->prepare("UPDATE parties SET phone_number = ?2 WHERE id = ?1").with(id, phoneField(body)).run();
        if (member(body, "address"))
            c->prepare("UPDATE parties SET address = ?2 WHERE id = ?1").with(id, textField(member(body, "address"), "address")).run();
        // The type changes only when one is sent; an absent type keeps the stored one.
        if (const auto type = partyType(body))
            c->prepare("UPDATE parties SET type = ?2 WHERE id = ?1").with(id, *type).run();
        // updated_at moves on every call, even when the body changes nothing.
        c->prepare("UPDATE parties SET updated_at = ?2 WHERE id = ?1").with(id, now).run();
        sendJson(res, 200, {{"message", "Party updated"}, {"party", *findParty(*c, session.userId, id)}});
    });

    // A party leaves the directory but stays on its past orders.
    route("DELETE", R"(/del/party/([^/]+))", [this](const httplib::Request& req, httplib::Response& res, const Session& session) {
        auto c = db_.acquire();
        // This is a soft delete: the row keeps its data and is only marked with deleted = 1.
        c->prepare("UPDATE parties SET deleted = 1, updated_at = ?3 WHERE id = ?1 AND user_id = ?2 AND deleted = 0")
            .with(std::string(req.matches[1]), session.userId, isoUtc(nowMs()))
            .run();
        // No changed row means the party is unknown, belongs to another user or was already
        // deleted, and all three cases answer 404.
        if (c->changes() == 0)
            throw notFound("Party");
        sendJson(res, 200, {{"message", "Party deleted"}});
    });

    route("GET", "/party/search", [this](const httplib::Request& req, httplib::Response& res, const Session& session) {
        const std::string query = req.get_param_value("searchQuery");
        // limit defaults to 10 and is capped at 100, while a value below 1 keeps the default; for
        // example, limit=500 gives 100 and limit=0 gives 10.
        std::int64_t limit = 10;
        if (req.has_param("limit")) {
            const auto v = wholeNumberText(req.get_param_value("limit"), "limit");
            if (v && *v >= 1)
                limit = std::min<std::int64_t>(*v, 100);
        }
        const std::string type = req.get_param_value("type");
        if (!type.empty() && type != "customer" && type != "supplier")
            throw badRequest("type must be customer or supplier");
        auto c = db_.acquire();
        // Name or phone is matched through likePattern, with backslash as the LIKE escape
        // character; an empty type makes ?3 = '' true, which drops the type filter.
        auto s = c->prepare(partySelect("AND (p.name LIKE ?2 ESCAPE '\\' OR p.phone_number LIKE ?2 ESCAPE '\\')"
                                        " AND (?3 = '' OR p.type = ?3) ORDER BY p.name COLLATE NOCASE LIMIT ?4"));
        s.with(session.userId, likePattern(query), type, limit);
        Json list = Json::array();
        while (s.step())
            list.push_back(partyJson(s));
        sendJson(res, 200, {{"allParty", std::move(list)}});
    });

    for (const char* kind : {"sale", "purchase"}) {
        // sale maps to customers and purchase to suppliers.
        const char* type = std::string(kind) == "sale" ? "customer" : "supplier";
        // Every party of the kind with its balance; a new party shows at once with 0.
        route("GET", std::string("/party/") + kind + "/credit",
              [this, type](const httplib::Request&, httplib::Response& res, const Session& session) {
                  auto c = db_.acquire();
                  auto s = c->prepare(partySelect("AND p.type = ?2 ORDER BY p.name COLLATE NOCASE")).with(session.userId, type);
                  Json list = Json::array();
                  while (s.step())
                      list.push_back(partyJson(s));
                  sendJson(res, 200, {{"data", std::move(list)}});
              });
        route("GET", std::string("/party/") + kind + R"(/credit/([^/]+))",
              [this, type](const httplib::Request& req, httplib::Response& res, const Session& session) {
                  auto c = db_.acquire();
                  // A party of the other type answers 404 like an unknown one.
                  const auto party = findParty(*c, session.userId, req.matches[1], type);
                  if (!party)
                      throw notFound("Party");
                  sendJson(res, 200, {{"data", *party}});
              });
    }
}

} // namespace kavrel::server
