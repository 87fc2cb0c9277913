/*
 * Registers list, read, create, update and delete routes for a shop's expenses. Each route is
 * scoped to the session's user id, either in the query itself or through readExpense, which
 * answers 404 for an expense that is missing or belongs to another shop. Create and update
 * validate the header and amount the same way, and both take an optional createdAt through
 * expenseTime. After writing, they re-read the row so the answer shows what was stored.
 */
#include "records.h"

#include <httplib.h>

namespace kavrel::server {

namespace {

Json readExpense(Connection& c, const std::string& userId, const std::string& id)
{
    // Filtering on user_id as well as id makes another shop's expense look the same as a missing
    // one.
    auto s = c.prepare(std::string("SELECT ") + kExpenseColumns + " FROM expenses WHERE id = ?1 AND user_id = ?2")
                 .with(id, userId);
    if (!s.step())
        throw notFound("Expense");
    return expenseJson(s);
}

// createdAt without a zone is a time of the shop's zone; null means "now" for a new expense.
std::optional<std::string> expenseTime(const Json& body)
{
    const auto text = textField(member(body, "createdAt"), "createdAt");
    if (!text)
        return std::nullopt;
    // parseIso gives milliseconds, and isoUtc turns them into the UTC text that is stored.
    const auto ms = parseIso(*text);
    if (!ms)
        throw badRequest("createdAt must be a date and time");
    return isoUtc(*ms);
}

} // namespace

void KavrelServer::registerExpenseRoutes()
{
    route("GET", "/expense/all", [this](const httplib::Request&, httplib::Response& res, const Session& session) {
        auto c = db_.acquire();
        // Expenses with the same created_at come out newest insert first, by seq.
        auto s = c->prepare(std::string("SELECT ") + kExpenseColumns +
                            " FROM expenses WHERE user_id = ?1 ORDER BY created_at DESC, seq DESC")
                     .with(session.userId);
        Json list = Json::array();
        while (s.step())
            list.push_back(expenseJson(s));
        sendJson(res, 200, {{"allExpense", std::move(list)}});
    });

    route("GET", R"(/expense/([^/]+))", [this](const httplib::Request& req, httplib::Response& res, const Session& session) {
        auto c = db_.acquire();
        sendJson(res, 200, {{"expense", readExpense(*c, session.userId, req.matches[1])}});
    });

    route("POST", "/add/expense", [this](const httplib::Request& req, httplib::Response& res, const Session& session) {
        const Json body = jsonBody(req);
        // The header must be present and non-empty; an absent field and an empty one get the same
        // 400.
        const auto header = textField(member(body, "header"), "header");
        if (!header || header->empty())
            throw badRequest("Expense header is required");
        // Only whole numbers of 0 or more are taken; a negative amount is refused.
        const auto amount = wholeNumber(member(body, "amount"), "amount");
        if (!amount || *amount < 0)
            throw badRequest("amount must be a whole number of 0 or more");
        const std::string now = isoUtc(nowMs());
        const std::string id = newId();
        auto c = db_.acquire();
        // description and modeOfPayment are bound as optionals, so when they are left out they are
        // stored as NULL. created_at falls back to the same now as updated_at.
        c->prepare("INSERT INTO expenses(id, user_id, header, description, mode_of_payment, amount, created_at, updated_at)"
                   " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
            .with(id, session.userId, *header, textField(member(body, "description"), "description"),
                  textField(member(body, "modeOfPayment"), "modeOfPayment"), *amount, expenseTime(body).value_or(now), now)
            .run();
        sendJson(res, 201, {{"message", "Expense added"}, {"expense", readExpense(*c, session.userId, id)}});
    });

    route("PUT", R"(/update/expense/([^/]+))", [this](const httplib::Request& req, httplib::Response& res, const Session& session) {
        const std::string id = req.matches[1];
        const Json body = jsonBody(req);
        auto c = db_.acquire();
        // The ownership check comes before the transaction; the updates below filter on id alone
        // and rely on it.
        readExpense(*c, session.userId, id);
        Transaction t(*c);
        // Only the keys present in the body are changed, each with its own UPDATE; a validation
        // error thrown partway leaves the transaction uncommitted.
        if (member(body, "header")) {
            const auto header = textField(member(body, "header"), "header");
            if (!header || header->empty())
                throw badRequest("Expense header is required");
            c->prepare("UPDATE expenses SET header = ?2 WHERE id = ?1").with(id, *header).run();
        }
        if (member(body, "amount")) {
            const auto amount = wholeNumber(member(body, "amount"), "amount");
            if (!amount || *amount < 0)
                throw badRequest("amount must be a whole number of 0 or more");
            c->prepare("UPDATE expenses SET amount = ?2 WHERE id = ?1").with(id, *amount).run();
        }
        if (member(body, "description"))
            c->prepare("UPDATE expenses SET description = ?2 WHERE id = ?1")
                .with(id, textField(member(body, "description"), "description"))
                .run();
        if (member(body, "modeOfPayment"))
            c->prepare("UPDATE expenses SET mode_of_payment = ?2 WHERE id = ?1")
                .with(id, textField(member(body, "modeOfPayment"), "modeOfPayment"))
                .run();
        // createdAt changes only when it is sent and is not null.
        if (const auto when = expenseTime(body))
            c->prepare("UPDATE expenses SET created_at = ?2 WHERE id = ?1").with(id, *when).run();
        // updated_at changes on every update, even when the body holds no known key.
        c->prepare("UPDATE expenses SET updated_at = ?2 WHERE id = ?1").with(id, isoUtc(nowMs())).run();
        t.commit();
        sendJson(res, 200, {{"message", "Expense updated"}, {"expense", readExpense(*c, session.userId, id)}});
    });

    route("DELETE", R"(/del/expense/([^/]+))", [this](const httplib::Request& req, httplib::Response& res, const Session& session) {
        auto c = db_.acquire();
        c->prepare("DELETE FROM expenses WHERE id = ?1 AND user_id = ?2").with(std::string(req.matches[1]), session.userId).run();
        // No deleted row means the expense was either missing or another shop's, and both answer
        // 404.
        if (c->changes() == 0)
            throw notFound("Expense");
        sendJson(res, 200, {{"message", "Expense deleted"}});
    });
}

} // namespace kavrel::server
