/*
 * Checks the server's party, expense, report and online order endpoints through a fresh
 * ServerFixture per test. Requests act as shop a_, and a second shop is created wherever a test
 * checks that records stay within their own shop. Parties and expenses go through create, read,
 * update and delete. Table-driven cases post raw bodies that must fail with 400, a fixed message
 * and nothing stored. Report tests check period bounds in the shop's zone and which records each
 * report type holds. Online orders are written straight into the database by seedOnlineOrder
 * before the list, accept and reject routes are called.
 */
#include "models/expense.h"
#include "models/online_order.h"
#include "models/order.h"
#include "server_fixture.h"

#include <QTest>

using namespace kavrel;
using namespace kavrel::test;

class TestServerRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void partiesCreateSearchUpdateDelete();
    void badParties_data();
    void badParties();
    void expensesRoundTrip();
    void badExpenses_data();
    void badExpenses();
    void reportPeriodIncludesBothDays_data();
    void reportPeriodIncludesBothDays();
    void saleReportHoldsOrdersNotEntries();
    void stockReportAndBadType();
    void onlineOrdersAcceptAndReject();

private:
    std::string addExpense(const std::string& header, const std::string& createdAt);
    std::string seedOnlineOrder(const std::string& userId, const std::vector<std::string>& statuses, const std::string& createdAt);

    std::unique_ptr<ServerFixture> fx_;
    ServerFixture::Shop a_;
};

void TestServerRecords::init()
{
    fx_ = std::make_unique<ServerFixture>();
    a_ = fx_->createShop("a@shop.in");
}

void TestServerRecords::partiesCreateSearchUpdateDelete()
{
    // The phone number keeps its leading zero, so it is stored as text.
    const auto created = fx_->post(&a_, "/api/v1/party/new",
                                   {{"name", "Ramesh Kumar"}, {"id", ""}, {"type", "customer"}, {"phoneNumber", "09812345670"}, {"address", "14 Station Road"}});
    QCOMPARE(created.status, 201);
    const Party p = Party::fromMap(created.body["party"]);
    QCOMPARE(p.phoneNumber.value_or(QString()), QStringLiteral("09812345670"));
    const std::string id = p.id->toStdString();
    // A supplier with a matching name and a customer without one, so the searches below can show
    // what is left out.
    fx_->post(&a_, "/api/v1/party/new", {{"name", "Ramesh Stores"}, {"type", "supplier"}});
    fx_->post(&a_, "/api/v1/party/new", {{"name", "Sunita"}, {"type", "customer"}});

    auto search = [&](const std::string& query) {
        QStringList names;
        // Search is limited to customers, with at most 10 results.
        const auto r = fx_->get(&a_, "/api/v1/party/search?searchQuery=" + query + "&limit=10&type=customer");
        for (const Party& party : partiesFrom(r.body["allParty"]))
            names << party.name.value_or(QString());
        return names;
    };
    // The query matches the first customer's name regardless of case; the supplier with a similar
    // name is left out by the type filter.
    QCOMPARE(search("ram"), QStringList{QStringLiteral("Ramesh Kumar")});
    // Digits from the middle of the phone number also match.
    QCOMPARE(search("9812"), QStringList{QStringLiteral("Ramesh Kumar")});
    // %25 is an encoded percent sign. No match means it is taken literally, not as a wildcard that
    // would match every name.
    QCOMPARE(search("%25"), QStringList{});

    // Keys left out keep their values.
    QCOMPARE(fx_->put(&a_, "/api/v1/update/party/" + id, {{"name", "Ramesh K."}}).status, 200);
    // The edited party is read back through its credit route, which returns the whole record.
    const Party edited = Party::fromMap(fx_->get(&a_, "/api/v1/party/sale/credit/" + id).body["data"]);
    QCOMPARE(edited.name.value_or(QString()), QStringLiteral("Ramesh K."));
    QCOMPARE(edited.address.value_or(QString()), QStringLiteral("14 Station Road"));

    QCOMPARE(fx_->del(&a_, "/api/v1/del/party/" + id).status, 200);
    QCOMPARE(search("ram"), QStringList{});
    // After the delete, the customer list holds only the other customer; the supplier is not
    // counted.
    QCOMPARE(partiesFrom(fx_->get(&a_, "/api/v1/party/sale/credit").body["data"]).size(), std::size_t(1));
    ServerFixture::Shop b = fx_->createShop("b@shop.in");
    QCOMPARE(fx_->put(&b, "/api/v1/update/party/" + id, {{"name", "x"}}).status, 404);
}

void TestServerRecords::badParties_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("message");
    // Each row is posted as a new party; it must fail and leave the customer list empty.
    QTest::newRow("no name") << R"({"name":"","type":"customer"})" << "Party name is required";
    QTest::newRow("unknown type") << R"({"name":"A","type":"friend"})" << "type must be customer or supplier";
    // A missing type gets the same message as an unknown one.
    QTest::newRow("no type") << R"({"name":"A"})" << "type must be customer or supplier";
    QTest::newRow("name not text") << R"({"name":5,"type":"customer"})" << "name must be a text";
}

void TestServerRecords::badParties()
{
    QFETCH(QString, body);
    QFETCH(QString, message);
    const auto r = fx_->sendRaw(&a_, "POST", "/api/v1/party/new", body.toStdString(), "application/json");
    QCOMPARE(r.status, 400);
    QCOMPARE(QString::fromStdString(r.body["message"].get<std::string>()), message);
    QCOMPARE(fx_->get(&a_, "/api/v1/party/sale/credit").body["data"].size(), std::size_t(0));
}

// Posts a cash expense of 500 sent as text; an empty createdAt sends null and leaves the time to
// the server. A non-201 answer prints the raw response before the id is read, so the reason for
// the failure shows in the log.
std::string TestServerRecords::addExpense(const std::string& header, const std::string& createdAt)
{
    const auto r = fx_->post(&a_, "/api/v1/add/expense",
                             {{"header", header}, {"description", nullptr}, {"modeOfPayment", "Cash"}, {"amount", "500"},
                              {"id", nullptr}, {"createdAt", createdAt.empty() ? Json(nullptr) : Json(createdAt)}});
    if (r.status != 201)
        qWarning() << QString::fromStdString(r.raw);
    return r.body["expense"]["_id"].get<std::string>();
}

void TestServerRecords::expensesRoundTrip()
{
    // A time without a zone is read in the shop's zone, +05:30, so 15:07 there is 09:37 UTC.
    const std::string id = addExpense("Electricity", "2024-03-05T15:07:00.000");
    const Expense e = Expense::fromMap(fx_->get(&a_, "/api/v1/expense/" + id).body["expense"]);
    QCOMPARE(e.amount.value_or(-1), qint64(500)); // sent as the text 500, kept as a number
    QCOMPARE(e.header.value_or(QString()), QStringLiteral("Electricity"));
    QCOMPARE(e.createdAt, QDateTime(QDate(2024, 3, 5), QTime(9, 37), Qt::UTC));

    // The update sends a null createdAt, which keeps the stored time, as the check below confirms.
    QCOMPARE(fx_->put(&a_, "/api/v1/update/expense/" + id, {{"header", "Power"}, {"amount", "650"}, {"createdAt", nullptr}}).status, 200);
    const auto all = expensesFrom(fx_->get(&a_, "/api/v1/expense/all").body["allExpense"]);
    QCOMPARE(all.size(), std::size_t(1));
    QCOMPARE(all.front().header.value_or(QString()), QStringLiteral("Power"));
    QCOMPARE(all.front().amount.value_or(-1), qint64(650));
    QCOMPARE(all.front().createdAt, e.createdAt); // a null time keeps the stored one

    // Shop b gets 404 for a_'s expense on both read and delete; a_'s own delete then succeeds and
    // empties the list.
    ServerFixture::Shop b = fx_->createShop("b@shop.in");
    QCOMPARE(fx_->get(&b, "/api/v1/expense/" + id).status, 404);
    QCOMPARE(fx_->del(&b, "/api/v1/del/expense/" + id).status, 404);
    QCOMPARE(fx_->del(&a_, "/api/v1/del/expense/" + id).status, 200);
    QCOMPARE(fx_->get(&a_, "/api/v1/expense/all").body["allExpense"].size(), std::size_t(0));
}

void TestServerRecords::badExpenses_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("message");
    // Amounts arrive as text and must parse as whole numbers; a fraction and a word get the same
    // message.
    QTest::newRow("amount with fraction") << R"({"header":"Tea","amount":"500.5"})" << "amount must be a whole number";
    QTest::newRow("amount a word") << R"({"header":"Tea","amount":"five"})" << "amount must be a whole number";
    // A null amount gets the fuller wording, which also shows that 0 is allowed.
    QTest::newRow("no amount") << R"({"header":"Tea","amount":null})" << "amount must be a whole number of 0 or more";
    QTest::newRow("no header") << R"({"header":null,"amount":"5"})" << "Expense header is required";
    // Month 13 does not parse, so a well-formed string holding an impossible date is refused too.
    QTest::newRow("malformed date") << R"({"header":"Tea","amount":"5","createdAt":"2024-13-01T00:00:00.000"})"
                                    << "createdAt must be a date and time";
}

void TestServerRecords::badExpenses()
{
    QFETCH(QString, body);
    QFETCH(QString, message);
    const auto r = fx_->sendRaw(&a_, "POST", "/api/v1/add/expense", body.toStdString(), "application/json");
    QCOMPARE(r.status, 400);
    QCOMPARE(QString::fromStdString(r.body["message"].get<std::string>()), message);
    // After each refusal, no expense exists.
    QCOMPARE(fx_->get(&a_, "/api/v1/expense/all").body["allExpense"].size(), std::size_t(0));
}

void TestServerRecords::reportPeriodIncludesBothDays_data()
{
    QTest::addColumn<QString>("localTime"); // in the shop's zone, Asia/Kolkata
    QTest::addColumn<bool>("included");
    // The rows sit on both sides of the period's edges. Each is stored as one expense, and the
    // report must either hold it or not.
    QTest::newRow("first moment of the first day") << "2024-01-01T00:00:00.000" << true;
    QTest::newRow("just before the period") << "2023-12-31T23:59:00.000" << false;
    QTest::newRow("late on the last day") << "2024-01-31T23:30:00.000" << true;
    QTest::newRow("last second of the last day") << "2024-01-31T23:59:59.500" << true;
    QTest::newRow("just after the period") << "2024-02-01T00:00:00.000" << false;
}

void TestServerRecords::reportPeriodIncludesBothDays()
{
    QFETCH(QString, localTime);
    QFETCH(bool, included);
    addExpense("Rent", localTime.toStdString());
    // What the client sends for 1 to 31 January 2024 in +05:30.
    const auto r = fx_->get(&a_, "/api/v1/report?start_date=2023-12-31T18%3A30%3A00.000Z&end_date=2024-01-31T23%3A59%3A59.000&type=expense");
    QCOMPARE(r.status, 200);
    QCOMPARE(expensesFrom(r.body["expense"]).size(), std::size_t(included ? 1 : 0));
}

void TestServerRecords::saleReportHoldsOrdersNotEntries()
{
    // The form has no purchase price, and the product is still created.
    const httplib::MultipartFormDataItems form = {{"name", "Rice", "", ""}, {"sellingPrice", "60", "", ""}, {"quantity", "9", "", ""}};
    const std::string rice = fx_->postForm(&a_, "/api/v1/inventory/new", form).body["inventory"]["_id"].get<std::string>();
    const std::string asha = fx_->post(&a_, "/api/v1/party/new", {{"name", "Asha"}, {"type", "customer"}}).body["party"]["_id"].get<std::string>();
    fx_->post(&a_, "/api/v1/salesOrder/new", {{"orderItems", {{{"price", 60}, {"quantity", 2}, {"product", rice}}}}, {"modeOfPayment", "Credit"}, {"party", asha}});
    // A settlement of 50 is a ledger entry, not an order, so it must not appear in the sale
    // report.
    fx_->post(&a_, "/api/v1/sales/credit-history/" + asha, {{"modeOfPayment", "Settle"}, {"total", 50}});
    // The text null for both dates means the period has no bounds.
    const auto r = fx_->get(&a_, "/api/v1/report?start_date=null&end_date=null&type=sale");
    const auto orders = ordersFrom(r.body["sales"]);
    QCOMPARE(orders.size(), std::size_t(1));
    // Only the credit sale is listed: 60 times 2 is 120.
    QCOMPARE(orders.front().total, qint64(120));
    QCOMPARE(orders.front().user->taxFile.value_or(QString()), QStringLiteral("27AAAAA0000A1Z5"));
    // There are no purchases, and the report still answers without any date parameters.
    QCOMPARE(ordersFrom(fx_->get(&a_, "/api/v1/report?type=purchase").body["purchase"]).size(), std::size_t(0));
}

void TestServerRecords::stockReportAndBadType()
{
    const httplib::MultipartFormDataItems form = {{"name", "Salt", "", ""}, {"sellingPrice", "20", "", ""}, {"quantity", "40", "", ""}};
    fx_->postForm(&a_, "/api/v1/inventory/new", form);
    // type=report returns the inventory list under inventories.
    const auto stock = productsFrom(fx_->get(&a_, "/api/v1/report?type=report").body["inventories"]);
    QCOMPARE(stock.size(), std::size_t(1));
    QCOMPARE(stock.front()->quantity.value_or(-1), qint64(40));
    // Unlike for dates, the text null is not an accepted type and gives 400.
    QCOMPARE(fx_->get(&a_, "/api/v1/report?type=null").status, 400);
    // A date that does not parse gives 400 rather than being ignored.
    QCOMPARE(fx_->get(&a_, "/api/v1/report?type=sale&start_date=January").status, 400);
}

std::string TestServerRecords::seedOnlineOrder(const std::string& userId, const std::vector<std::string>& statuses,
                                               const std::string& createdAt)
{
    // Consumers place online orders elsewhere; the test writes them straight into the store.
    auto c = fx_->server().database().acquire();
    const std::string id = server::newId();
    // The address is stored as JSON text. The phone number is stored as a number, which the client
    // reads back as qint64.
    const Json address = {{"name", "Neha"}, {"city", "Pune"}, {"phoneNumber", 9700000000LL}, {"latitude", "18.52"}};
    c->prepare("INSERT INTO online_orders(id, user_id, consumer, address, created_at) VALUES(?1, ?2, 'c1', ?3, ?4)")
        .with(id, userId, address.dump(), createdAt)
        .run();
    // One item row per status, in the given order, kept by position i; every item is Tea at 50
    // with quantity 1.
    for (std::size_t i = 0; i < statuses.size(); ++i)
        c->prepare("INSERT INTO online_order_items(order_id, position, id, product_name, product_price, quantity, status)"
                   " VALUES(?1, ?2, ?3, 'Tea', 50, 1, ?4)")
            .with(id, std::int64_t(i), server::newId(), statuses[i])
            .run();
    return id;
}

void TestServerRecords::onlineOrdersAcceptAndReject()
{
    // The older order mixes a pending line with one that is already delivered.
    const std::string older = seedOnlineOrder(a_.userId, {"pending", "delivered"}, "2024-01-01T10:00:00.000Z");
    const std::string newer = seedOnlineOrder(a_.userId, {"pending"}, "2024-01-02T10:00:00.000Z");
    // The list is the whole response body, not wrapped in a key.
    const auto list = onlineOrdersFrom(fx_->get(&a_, "/api/v1/myorders").body);
    QCOMPARE(list.size(), std::size_t(2));
    // Newest first: the order created later comes at index 0, so the older one is at index 1.
    QCOMPARE(list[0].id.value_or(QString()).toStdString(), newer); // newest first
    QCOMPARE(list[1].addresses->phoneNumber.value_or(0), qint64(9700000000LL));

    // Accepting returns the refreshed list, still newest first, so index 1 is the accepted order.
    const auto accepted = onlineOrdersFrom(fx_->get(&a_, "/api/v1/myorders/acceptall/" + older).body);
    QCOMPARE(accepted[1].items->at(0).status.value_or(QString()), QStringLiteral("confirmed"));
    QCOMPARE(accepted[1].items->at(1).status.value_or(QString()), QStringLiteral("delivered")); // only pending lines move
    // The other order is left untouched.
    QCOMPARE(accepted[0].items->at(0).status.value_or(QString()), QStringLiteral("pending"));
    const auto rejected = onlineOrdersFrom(fx_->get(&a_, "/api/v1/myorders/rejectall/" + newer).body);
    // Rejecting turns the newer order's pending line into rejected.
    QCOMPARE(rejected[0].items->at(0).status.value_or(QString()), QStringLiteral("rejected"));

    ServerFixture::Shop b = fx_->createShop("b@shop.in");
    // Shop b gets 404 for a_'s order and an empty list of its own.
    QCOMPARE(fx_->get(&b, "/api/v1/myorders/acceptall/" + older).status, 404);
    QCOMPARE(fx_->get(&b, "/api/v1/myorders").body.size(), std::size_t(0));
}

QTEST_GUILESS_MAIN(TestServerRecords)
#include "test_server_records.moc"
