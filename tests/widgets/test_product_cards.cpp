/*
 * Tests how product cards turn a product's JSON into label and value text.
 * ProductCardHorizontal::lines gives the stock, price, GST, batch and expiry lines.
 * ProductCardPurchase::figures gives the subtotal, rate, tax and total for a quantity and a type,
 * either "sale" or "purchase". A card object is also built to check its lines, its add button and
 * setQuantity.
 */
#include "widgets/product_cards.h"

#include <QTest>

using namespace kavrel;

class TestProductCards : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void horizontalLines_data();
    void horizontalLines();
    void purchaseFigures_data();
    void purchaseFigures();
    void purchaseCardShowsFigures();
};

namespace {

// Adds a fixed createdAt to every map, so each row needs only the fields under test.
Product product(const char* json)
{
    Json map = Json::parse(json);
    map["createdAt"] = "2024-01-01T00:00:00.000Z";
    return Product::fromMap(map);
}

} // namespace

void TestProductCards::horizontalLines_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("lines"); // "label=value"
    // A null quantity shows as "null", and a price with no GST shows only the net sell price, with
    // one decimal place.
    QTest::newRow("no GST, no stock") << R"({"name":"Salt","sellingPrice":20,"quantity":null})"
                                      << QStringList{"Available=null", "Net Sell Price=₹ 20.0"};
    // With GSTRate present, the Price and GST lines appear and repeat the baseSellingPrice and
    // saleIGST strings exactly as given.
    QTest::newRow("GST 18") << R"({"name":"Tea","sellingPrice":118,"quantity":4,"GSTRate":18,"baseSellingPrice":"100.00","saleIGST":"18.00"})"
                            << QStringList{"Available=4", "Price=₹ 100.00", "GST @18%=₹ 18.00", "Net Sell Price=₹ 118.0"};
    // Batch and expiry come after the price lines. The expiry is printed as date, time and
    // milliseconds with no zone.
    QTest::newRow("batch and expiry") << R"({"name":"Milk","sellingPrice":45.5,"quantity":2,"batchNumber":"B1","expiryDate":"2025-06-30T00:00:00.000Z"})"
                                      << QStringList{"Available=2", "Net Sell Price=₹ 45.5", "Batch no=B1",
                                                     "Expiry date=2025-06-30 00:00:00.000"};
}

void TestProductCards::horizontalLines()
{
    QFETCH(QString, json);
    QFETCH(QStringList, lines);
    QStringList got;
    for (const CardLine& l : ProductCardHorizontal::lines(product(json.toUtf8().constData())))
        got << l.label + QLatin1Char('=') + l.value;
    QCOMPARE(got, lines);
}

void TestProductCards::purchaseFigures_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("figures"); // subtotal, rate, tax, total
    // Sale figures come from the base price and IGST. With quantity 3 and base 100, the subtotal
    // is 3 × 100 = 300.0, the tax is 3 × 18 = 54.0 and the total is 354.0.
    QTest::newRow("sale with GST") << R"({"sellingPrice":118,"GSTRate":18,"baseSellingPrice":"100.00","saleIGST":"18.00"})"
                                   << qint64(3) << "sale" << QStringList{"300.0", "18", "54.0", "354.0"};
    // With no GST, the subtotal is rounded to 299.97, but the total keeps the raw double product 3
    // × 99.99.
    QTest::newRow("sale without GST, total not rounded") << R"({"sellingPrice":99.99})" << qint64(3) << "sale"
                                                         << QStringList{"299.97", "0", "0.0", "299.96999999999997"};
    // With GSTRate but no base or IGST strings, the subtotal falls back to sellingPrice (2 × 118 =
    // 236.0) and the tax is 0.0.
    QTest::newRow("sale GST figures not numbers") << R"({"sellingPrice":118,"GSTRate":18})" << qint64(2) << "sale"
                                                  << QStringList{"236.0", "18", "0.0", "236.0"};
    // A purchasePrice of 0 zeroes the subtotal, the tax and the total, even though base and IGST
    // strings are given. The total prints as "0", with no decimal.
    QTest::newRow("purchase price 0 with GST") << R"({"sellingPrice":10,"purchasePrice":0,"GSTRate":18,"basePurchasePrice":"5.00","purchaseIGST":"1.00"})"
                                               << qint64(4) << "purchase" << QStringList{"0.0", "18", "0.0", "0"};
    // Purchase figures use the purchase base and IGST: 2 × 50 = 100.0, 2 × 9 = 18.0, and a total
    // of 118 with no decimal.
    QTest::newRow("purchase with GST") << R"({"sellingPrice":10,"purchasePrice":59,"GSTRate":18,"basePurchasePrice":"50.00","purchaseIGST":"9.00"})"
                                       << qint64(2) << "purchase" << QStringList{"100.0", "18", "18.0", "118"};
    QTest::newRow("purchase without GST") << R"({"sellingPrice":10,"purchasePrice":40})" << qint64(3) << "purchase"
                                          << QStringList{"120.0", "0", "0.0", "120"};
}

void TestProductCards::purchaseFigures()
{
    QFETCH(QString, json);
    QFETCH(qint64, quantity);
    QFETCH(QString, type);
    QFETCH(QStringList, figures);
    const auto f = ProductCardPurchase::figures(product(json.toUtf8().constData()), quantity, type);
    QCOMPARE((QStringList{f.subtotal, f.rate, f.tax, f.total}), figures);
}

void TestProductCards::purchaseCardShowsFigures()
{
    int added = 0;
    // A sale of 3 at 99.99 with no GST gives four lines: subtotal, a tax label showing a 0% rate,
    // a tax value of "₹ 0", and the unrounded total.
    auto p = std::make_shared<Product>(product(R"({"name":"Jam","sellingPrice":99.99})"));
    ProductCardPurchase card(p, 3, [&] { ++added; }, {}, QStringLiteral("sale"));
    const auto lines = card.lines();
    QCOMPARE(lines.size(), std::size_t(4));
    QCOMPARE(lines[0].value, QStringLiteral("₹ 299.97"));
    QCOMPARE(lines[1].label, QStringLiteral("Tax GST @0%"));
    QCOMPARE(lines[2].value, QStringLiteral("₹ 0"));
    QCOMPARE(lines[3].value, QStringLiteral("₹ 299.96999999999997"));
    // The add button is found by its object name and clicked through the meta-object system, which
    // must call the add callback exactly once.
    card.findChild<QWidget*>(QStringLiteral("addButton"))->metaObject()->invokeMethod(
        card.findChild<QWidget*>(QStringLiteral("addButton")), "click");
    QCOMPARE(added, 1);
    // setQuantity recomputes the lines, so the total becomes the single unit price.
    card.setQuantity(1);
    QCOMPARE(card.lines()[3].value, QStringLiteral("₹ 99.99"));
}

QTEST_MAIN(TestProductCards)
#include "test_product_cards.moc"
