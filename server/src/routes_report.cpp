/*
 * Serves the /report route, which picks one of four reports by its type parameter: stock (also
 * reachable as report), sales, purchases or expenses. Stock ignores dates. The other three go
 * through period, which turns the optional start_date and end_date into ISO UTC strings that are
 * compared directly with the stored created_at text.
 */
#include "records.h"

#include <httplib.h>

namespace kavrel::server {

namespace {

// Empty values and the literal text null count as absent.
std::optional<std::string> param(const httplib::Request& req, const char* name)
{
    if (!req.has_param(name))
        return std::nullopt;
    const std::string v = req.get_param_value(name);
    if (v.empty() || v == "null")
        return std::nullopt;
    return v;
}

// The period as ISO UTC bounds, both days included. A zone-less time is the shop's.
std::pair<std::string, std::string> period(const httplib::Request& req)
{
    // These defaults sort before and after any ISO timestamp string, so a missing bound leaves
    // that side open.
    std::string from = "0000";
    std::string to = "9999";
    if (const auto start = param(req, "start_date")) {
        const auto ms = parseIso(*start);
        if (!ms)
            throw badRequest("start_date must be a date");
        // A 10-character value is a bare date, read as the start of that local day; a longer value
        // is used as the exact instant.
        from = isoUtc(start->size() == 10 ? startOfLocalDay(*ms) : *ms);
    }
    if (const auto end = param(req, "end_date")) {
        const auto ms = parseIso(*end);
        if (!ms)
            throw badRequest("end_date must be a date");
        // A bare date means its whole day; a time means its whole second.
        to = isoUtc(end->size() == 10 ? startOfLocalDay(*ms + 36 * 3600 * 1000LL) - 1 : *ms + 999);
    }
    return {from, to};
}

} // namespace

void KavrelServer::registerReportRoutes()
{
    route("GET", "/report", [this](const httplib::Request& req, httplib::Response& res, const Session& session) {
        const std::string type = req.get_param_value("type");
        auto c = db_.acquire();
        if (type == "report" || type == "stock") {
            auto s = c->prepare(std::string("SELECT ") + kProductColumns +
                                " FROM products WHERE user_id = ?1 AND deleted = 0 ORDER BY name COLLATE NOCASE")
                         .with(session.userId);
            // The stock list is written as JSON text directly, with a comma placed before every
            // product except the first.
            std::string body = "{\"inventories\":[";
            for (bool first = true; s.step(); first = false) {
                if (!first)
                    body += ',';
                appendProductText(body, s, *this, req);
            }
            res.set_content(body + "]}", "application/json");
            return;
        }
        const auto [from, to] = period(req);
        if (type == "sale" || type == "purchase") {
            // entry = 0 leaves out manual credit and settlement entries, so only orders built from
            // lines are reported; the period is parsed even before this check, so a bad date fails
            // first.
            auto ids = c->prepare("SELECT id FROM orders WHERE user_id = ?1 AND kind = ?2 AND entry = 0"
                                  " AND created_at >= ?3 AND created_at <= ?4 ORDER BY created_at, seq")
                           .with(session.userId, type, from, to);
            sendJson(res, 200, {{type == "sale" ? "sales" : "purchase", ordersJson(*c, ids, *this, req)}});
            return;
        }
        if (type == "expense") {
            auto s = c->prepare(std::string("SELECT ") + kExpenseColumns +
                                " FROM expenses WHERE user_id = ?1 AND created_at >= ?2 AND created_at <= ?3"
                                " ORDER BY created_at, seq")
                         .with(session.userId, from, to);
            Json list = Json::array();
            while (s.step())
                list.push_back(expenseJson(s));
            sendJson(res, 200, {{"expense", std::move(list)}});
            return;
        }
        // Any other type, including a missing one, answers 400.
        throw badRequest("Choose a report type: sale, purchase, expense or stock");
    });
}

} // namespace kavrel::server
