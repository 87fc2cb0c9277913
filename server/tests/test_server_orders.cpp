/*
 * Drives the server's order and credit endpoints over HTTP through a ServerFixture and checks both
 * the responses and the stock and balances left behind. Qt Test calls init before every test
 * function, so each test starts with a fresh fixture and one shop whose handle a_ goes with every
 * request. The private helpers create a product as a multipart form or a party as JSON, and read
 * back a product's quantity or a party's credit balance. The tests compare those values after
 * every change. Validation cases are table-driven: each _data row pairs a raw request body with
 * the exact 400 message expected, and the test then checks that nothing changed.
 */
#include "models/order.h"
#include "server_fixture.h"

#include <QTest>

using namespace kavrel;
using namespace kavrel::test;

class TestServerOrders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void saleLowersAndPurchaseRaisesStock();
    void totalIsWholeRupeesAndLinePricesWhole();
    void creditLedgerArithmetic();
    void badOrdersChangeNothing_data();
    void badOrdersChangeNothing();
    void badEntries_data();
    void badEntries();
    void otherShopsOrdersAndPartiesAreRefused();

private:
    // Each helper acts as shop a_ and returns the new record's _id or the value read. None of them
    // checks the HTTP status, so a failed call shows up as a bad id or a wrong number in the test
    // that uses it.
    std::string product(const std::string& name, double price, int purchase, int stock);
    std::string party(const std::string& name, const std::string& type);
    // Both readers fall back to -999 when the field is absent. No expected stock or balance equals
    // that value, so a missing field fails the comparison instead of passing as zero.
    qint64 stock(const std::string& productId);
    qint64 balance(const std::string& partyId, const char* kind);

    // Owned per test: init replaces it, which discards the previous server together with all its
    // data.
    std::unique_ptr<ServerFixture> fx_;
    ServerFixture::Shop a_;
};

// Runs before each test function. Tests that need a second shop create it themselves, so
// cross-shop checks always start from a shop with no records of its own.
void TestServerOrders::init()
{
    fx_ = std::make_unique<ServerFixture>();
    a_ = fx_->createShop("a@shop.in");
}

std::string TestServerOrders::product(const std::string& name, double price, int purchase, int stock)
{
    char priceText[32];
    // %g keeps a fractional price as typed, so 99.99 becomes the text 99.99, and it prints a whole
    // price without a decimal point, so 40 becomes 40. The form sends every value as text.
    std::snprintf(priceText, sizeof priceText, "%g", price);
    const httplib::MultipartFormDataItems form = {{"name", name, "", ""},
                                                  {"sellingPrice", priceText, "", ""},
                                                  {"purchasePrice", std::to_string(purchase), "", ""},
                                                  {"quantity", std::to_string(stock), "", ""}};
    return fx_->postForm(&a_, "/api/v1/inventory/new", form).body["inventory"]["_id"].get<std::string>();
}

std::string TestServerOrders::party(const std::string& name, const std::string& type)
{
    // Every party gets the same phone number and a null address; only the name and type vary
    // between calls.
    const auto r = fx_->post(&a_, "/api/v1/party/new", {{"name", name}, {"id", ""}, {"type", type}, {"phoneNumber", "9800000000"}, {"address", nullptr}});
    return r.body["party"]["_id"].get<std::string>();
}

qint64 TestServerOrders::stock(const std::string& productId)
{
    return Product::fromMap(fx_->get(&a_, "/api/v1/inventory/" + productId).body["inventory"]).quantity.value_or(-999);
}

qint64 TestServerOrders::balance(const std::string& partyId, const char* kind)
{
    // kind is sale for a customer's ledger or purchase for a supplier's; the route returns the
    // party with its current balance under data.
    const auto r = fx_->get(&a_, std::string("/api/v1/party/") + kind + "/credit/" + partyId);
    return Party::fromMap(r.body["data"]).balance.value_or(-999);
}

void TestServerOrders::saleLowersAndPurchaseRaisesStock()
{
    const std::string soap = product("Soap", 40, 30, 10);
    const std::string tea = product("Tea", 120, 100, 5);
    // A cash sale with no party: each line's quantity is taken off that product's stock.
    auto sale = fx_->post(&a_, "/api/v1/salesOrder/new",
                          {{"orderItems", {{{"price", 40}, {"quantity", 3}, {"product", soap}},
                                           {{"price", 120}, {"quantity", 2}, {"product", tea}}}},
                           {"modeOfPayment", "Cash"},
                           {"party", nullptr}});
    QCOMPARE(sale.status, 201);
    // 10 in stock minus 3 sold leaves 7; tea's 5 minus 2 leaves 3.
    QCOMPARE(stock(soap), qint64(7));
    QCOMPARE(stock(tea), qint64(3));
    auto purchase = fx_->post(&a_, "/api/v1/purchaseOrder/new",
                              {{"orderItems", {{{"price", 30}, {"quantity", 20}, {"product", soap}}}},
                               {"modeOfPayment", "Bank Transfer"},
                               {"party", nullptr}});
    QCOMPARE(purchase.status, 201);
    // A purchase adds its quantity to stock: 7 plus 20 is 27.
    QCOMPARE(stock(soap), qint64(27));
    const Order o = Order::fromMap(purchase.body["data"]);
    // The total is price times quantity, summed over the lines: 30 times 20 is 600.
    QCOMPARE(o.total, qint64(600));
    QCOMPARE(o.orderItems.front().quantity, qint64(20));
    // The returned order embeds the full product in each line, not just its id.
    QCOMPARE(o.orderItems.front().product->name.value_or(QString()), QStringLiteral("Soap"));
}

void TestServerOrders::totalIsWholeRupeesAndLinePricesWhole()
{
    const std::string jam = product("Jam", 99.99, 80, 10);
    const auto r = fx_->post(&a_, "/api/v1/salesOrder/new",
                             {{"orderItems", {{{"price", 99.99}, {"quantity", 3}, {"product", jam}}}},
                              {"modeOfPayment", "Cash"},
                              {"party", nullptr}});
    QCOMPARE(r.status, 201);
    // The total must come back as an integer type, not a float that happens to be whole.
    QVERIFY(r.body["data"]["total"].is_number_integer());
    QCOMPARE(r.body["data"]["total"].get<qint64>(), qint64(300)); // 299.97 rounds to 300
    // Each line price is rounded to whole rupees as well: 99.99 becomes 100.
    QVERIFY(r.body["data"]["orderItems"][0]["price"].is_number_integer());
    QCOMPARE(r.body["data"]["orderItems"][0]["price"].get<qint64>(), qint64(100));
    // The exact price stays: the product read back still sells at 99.99.
    QCOMPARE(Product::fromMap(r.body["data"]["orderItems"][0]["product"]).sellingPrice, 99.99);
}

void TestServerOrders::creditLedgerArithmetic()
{
    const std::string rice = product("Rice", 60, 50, 50);
    const std::string asha = party("Asha", "customer");
    const std::string shree = party("Shree Wholesale", "supplier");

    // A new party shows at once with 0.
    const auto customers = partiesFrom(fx_->get(&a_, "/api/v1/party/sale/credit").body["data"]);
    // Only the customer is listed, because the sale credit list leaves the supplier out.
    QCOMPARE(customers.size(), std::size_t(1));
    QCOMPARE(customers.front().balance.value_or(-1), qint64(0));

    // A credit sale names the party, and its total becomes money that party owes.
    const auto sale = fx_->post(&a_, "/api/v1/salesOrder/new",
                                {{"orderItems", {{{"price", 60}, {"quantity", 5}, {"product", rice}}}},
                                 {"modeOfPayment", "Credit"},
                                 {"party", asha}});
    QCOMPARE(sale.status, 201);
    const std::string saleId = sale.body["data"]["_id"].get<std::string>();
    // 60 times 5 is 300 owed, and stock falls from 50 to 45.
    QCOMPARE(balance(asha, "sale"), qint64(300));
    QCOMPARE(stock(rice), qint64(45));

    // A settlement lowers the balance; a manual credit raises it.
    QCOMPARE(fx_->post(&a_, "/api/v1/sales/credit-history/" + asha,
                       {{"name", nullptr}, {"phoneNumber", nullptr}, {"_id", asha}, {"type", nullptr},
                        {"createdAt", "2030-01-05T10:00:00.000"}, {"modeOfPayment", "Settle"}, {"amount", 120},
                        {"total", 120}, {"address", nullptr}, {"balance", nullptr}, {"__v", nullptr}})
                 .status,
             201);
    // 300 less the 120 settled leaves 180. The null fields sent alongside do not make the request
    // fail.
    QCOMPARE(balance(asha, "sale"), qint64(180));
    QCOMPARE(fx_->post(&a_, "/api/v1/sales/credit-history/" + asha,
                       {{"_id", asha}, {"modeOfPayment", "Credit"}, {"amount", 500}, {"total", 500}, {"createdAt", "2030-01-06T10:00:00.000"}})
                 .status,
             201);
    // A manual Credit entry of 500 raises 180 to 680.
    QCOMPARE(balance(asha, "sale"), qint64(680));

    // The ledger lists the credit sale and both entries, oldest first, readable as orders.
    const auto history = ordersFrom(fx_->get(&a_, "/api/v1/sales/credit-history/" + asha).body["data"]);
    // Three rows: the credit sale, the settlement and the manual credit.
    QCOMPARE(history.size(), std::size_t(3));
    QCOMPARE(history[0].modeOfPayment.value_or(QString()), QStringLiteral("Credit"));
    QCOMPARE(history[0].total, qint64(300));
    // Ledger rows embed the party record and the shop's user record.
    QCOMPARE(history[0].party->name.value_or(QString()), QStringLiteral("Asha"));
    QCOMPARE(history[0].user->taxFile.value_or(QString()), QStringLiteral("27AAAAA0000A1Z5"));
    QCOMPARE(history[1].modeOfPayment.value_or(QString()), QStringLiteral("Settle"));
    // A settlement is a ledger entry with no lines, yet it still parses as an Order.
    QVERIFY(history[1].orderItems.empty());
    // A zone-less entry time is the shop's (Asia/Kolkata): 10:00 there is 04:30 UTC.
    QCOMPARE(history[1].createdAt, QStringLiteral("2030-01-05T04:30:00.000Z"));

    // Changing the sale's amount changes the balance by the difference.
    QCOMPARE(fx_->put(&a_, "/api/v1/upd/salesOrder/" + saleId, {{"total", 250}}).status, 200);
    // Lowering the sale from 300 to 250 moves the balance by -50, so 680 becomes 630.
    QCOMPARE(balance(asha, "sale"), qint64(630));

    // Deleting the credit sale gives its stock back and takes it off the balance.
    QCOMPARE(fx_->del(&a_, "/api/v1/salesOrder/" + saleId).status, 200);
    QCOMPARE(stock(rice), qint64(50));
    // Stock gets back the 5 sold (45 to 50), and the sale's current 250 comes off the balance (630
    // to 380).
    QCOMPARE(balance(asha, "sale"), qint64(380));
    // A second delete finds nothing, so it cannot change stock or balance a second time.
    QCOMPARE(fx_->del(&a_, "/api/v1/salesOrder/" + saleId).status, 404);

    // A credit purchase is the amount due to the supplier; deleting it takes the stock back out.
    const auto purchase = fx_->post(&a_, "/api/v1/purchaseOrder/new",
                                    {{"orderItems", {{{"price", 50}, {"quantity", 10}, {"product", rice}}}},
                                     {"modeOfPayment", "Credit"},
                                     {"party", shree}});
    QCOMPARE(purchase.status, 201);
    // A credit purchase of 10 at 50 records 500 due to the supplier and raises stock from 50 to
    // 60.
    QCOMPARE(balance(shree, "purchase"), qint64(500));
    QCOMPARE(stock(rice), qint64(60));
    QCOMPARE(fx_->del(&a_, "/api/v1/purchaseOrder/" + purchase.body["data"]["_id"].get<std::string>()).status, 200);
    QCOMPARE(stock(rice), qint64(50));
    // Deleting it takes the 10 back out of stock and brings the amount due back to 0.
    QCOMPARE(balance(shree, "purchase"), qint64(0));
    // A supplier is not a customer.
    QCOMPARE(fx_->get(&a_, "/api/v1/party/sale/credit/" + shree).status, 404);
}

void TestServerOrders::badOrdersChangeNothing_data()
{
    QTest::addColumn<QString>("body"); // PRODUCT and CUSTOMER stand for real identifiers
    QTest::addColumn<QString>("message");
    // Each row is posted as a sale. The message must match exactly, and the checks that follow
    // prove the request left no trace.
    QTest::newRow("no lines") << R"({"orderItems":[],"modeOfPayment":"Cash","party":null})"
                              << "Add at least one product to the order";
    // An object where a list is expected gets the same message as an empty list.
    QTest::newRow("lines not a list") << R"({"orderItems":{},"modeOfPayment":"Cash"})" << "Add at least one product to the order";
    QTest::newRow("unknown product") << R"({"orderItems":[{"price":10,"quantity":1,"product":"nope"}],"modeOfPayment":"Cash"})"
                                     << "Unknown product in the order";
    QTest::newRow("quantity with fraction")
        << R"({"orderItems":[{"price":10,"quantity":1.5,"product":"PRODUCT"}],"modeOfPayment":"Cash"})"
        << "quantity must be a whole number";
    // Zero is refused with the fuller wording, which also states the minimum.
    QTest::newRow("quantity zero") << R"({"orderItems":[{"price":10,"quantity":0,"product":"PRODUCT"}],"modeOfPayment":"Cash"})"
                                   << "quantity must be a whole number of 1 or more";
    QTest::newRow("price not a number")
        << R"({"orderItems":[{"price":"ten","quantity":1,"product":"PRODUCT"}],"modeOfPayment":"Cash"})"
        << "price must be a number";
    QTest::newRow("unknown mode of payment")
        << R"({"orderItems":[{"price":10,"quantity":1,"product":"PRODUCT"}],"modeOfPayment":"Cheque"})"
        << "Mode of payment must be Cash, Credit or Bank Transfer";
    // A credit order needs a party; a cash order does not, as the rows without a party show.
    QTest::newRow("credit without party")
        << R"({"orderItems":[{"price":10,"quantity":1,"product":"PRODUCT"}],"modeOfPayment":"Credit","party":null})"
        << "Choose a customer for a credit order";
    QTest::newRow("unknown party")
        << R"({"orderItems":[{"price":10,"quantity":1,"product":"PRODUCT"}],"modeOfPayment":"Credit","party":"nope"})"
        << "Unknown customer";
    // The first line is valid and would lower stock from 8 to 6. The stock check in the test
    // proves the order is refused as a whole before any line is applied.
    QTest::newRow("second line bad, first not applied")
        << R"({"orderItems":[{"price":10,"quantity":2,"product":"PRODUCT"},{"price":10,"quantity":1,"product":"nope"}],"modeOfPayment":"Cash"})"
        << "Unknown product in the order";
    // sendRaw lets the body be something other than JSON, and the server still answers with 400
    // and a message.
    QTest::newRow("not JSON") << "orderItems=1" << "The body must be a JSON object";
}

void TestServerOrders::badOrdersChangeNothing()
{
    QFETCH(QString, body);
    QFETCH(QString, message);
    // Every row gets a fresh product with stock 8 and a customer at balance 0, since init has
    // reset the server.
    const std::string p = product("Oil", 150, 120, 8);
    const std::string c = party("Ravi", "customer");
    // Placeholders in the row text are swapped for the real ids; a row without placeholders is
    // sent as written.
    body.replace(QStringLiteral("PRODUCT"), QString::fromStdString(p)).replace(QStringLiteral("CUSTOMER"), QString::fromStdString(c));
    const auto r = fx_->sendRaw(&a_, "POST", "/api/v1/salesOrder/new", body.toStdString(), "application/json");
    QCOMPARE(r.status, 400);
    QCOMPARE(QString::fromStdString(r.body["message"].get<std::string>()), message);
    // After the 400, stock is still 8, the customer's balance is still 0, and the sale report
    // holds no orders.
    QCOMPARE(stock(p), qint64(8));
    QCOMPARE(balance(c, "sale"), qint64(0));
    QCOMPARE(fx_->get(&a_, "/api/v1/report?type=sale").body["sales"].size(), std::size_t(0));
}

void TestServerOrders::badEntries_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("message");
    // Each row is a ledger entry posted to a customer's credit history; every row must fail and
    // leave the balance at 0.
    QTest::newRow("amount with fraction") << R"({"modeOfPayment":"Settle","amount":12.5,"total":12.5})" << "total must be a whole number";
    QTest::newRow("amount zero") << R"({"modeOfPayment":"Settle","amount":0,"total":0})" << "Enter an amount of 1 or more";
    // Only Settle and Credit are accepted as ledger kinds; Cash belongs to orders.
    QTest::newRow("unknown kind") << R"({"modeOfPayment":"Cash","amount":5,"total":5})" << "modeOfPayment must be Settle or Credit";
    QTest::newRow("malformed date") << R"({"modeOfPayment":"Settle","amount":5,"total":5,"createdAt":"yesterday"})"
                                    << "createdAt must be a date and time";
}

void TestServerOrders::badEntries()
{
    QFETCH(QString, body);
    QFETCH(QString, message);
    const std::string c = party("Ravi", "customer");
    const auto r = fx_->sendRaw(&a_, "POST", "/api/v1/sales/credit-history/" + c, body.toStdString(), "application/json");
    QCOMPARE(r.status, 400);
    QCOMPARE(QString::fromStdString(r.body["message"].get<std::string>()), message);
    QCOMPARE(balance(c, "sale"), qint64(0));
    // A fractional total on an order update is refused with 400 even though x names no sale, so
    // the value is checked before the id is looked up.
    QCOMPARE(fx_->put(&a_, "/api/v1/upd/salesOrder/x", {{"total", 1.5}}).status, 400);
}

void TestServerOrders::otherShopsOrdersAndPartiesAreRefused()
{
    // Shop a_ owns the product, the customer and a credit sale of 1 at 60. Shop b is created
    // afterwards and has no records of its own.
    const std::string rice = product("Rice", 60, 50, 50);
    const std::string asha = party("Asha", "customer");
    const auto sale = fx_->post(&a_, "/api/v1/salesOrder/new",
                                {{"orderItems", {{{"price", 60}, {"quantity", 1}, {"product", rice}}}},
                                 {"modeOfPayment", "Credit"},
                                 {"party", asha}});
    const std::string saleId = sale.body["data"]["_id"].get<std::string>();
    ServerFixture::Shop b = fx_->createShop("b@shop.in");
    // Another shop gets 404 for every read and write on a_'s records, the same answer as for an id
    // that does not exist.
    QCOMPARE(fx_->get(&b, "/api/v1/sales/credit-history/" + asha).status, 404);
    QCOMPARE(fx_->get(&b, "/api/v1/party/sale/credit/" + asha).status, 404);
    QCOMPARE(fx_->post(&b, "/api/v1/sales/credit-history/" + asha, {{"modeOfPayment", "Settle"}, {"total", 5}}).status, 404);
    QCOMPARE(fx_->put(&b, "/api/v1/upd/salesOrder/" + saleId, {{"total", 1}}).status, 404);
    QCOMPARE(fx_->del(&b, "/api/v1/salesOrder/" + saleId).status, 404);
    // B cannot sell A's product or bill A's party.
    QCOMPARE(fx_->post(&b, "/api/v1/salesOrder/new",
                       {{"orderItems", {{{"price", 60}, {"quantity", 1}, {"product", rice}}}}, {"modeOfPayment", "Cash"}})
                 .status,
             400);
    // B sees an empty customer list, so a_'s parties do not appear in it.
    QCOMPARE(fx_->get(&b, "/api/v1/party/sale/credit").body["data"].size(), std::size_t(0));
    // None of b's attempts changed a_'s data: stock is 50 less the 1 sold, which is 49, and the
    // balance stays at the sale's 60.
    QCOMPARE(stock(rice), qint64(49));
    QCOMPARE(balance(asha, "sale"), qint64(60));
}

// Generates a main without a GUI application object. The moc include supplies the Q_OBJECT code
// for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestServerOrders)
#include "test_server_orders.moc"
