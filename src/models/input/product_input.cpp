/*
 * Moves a product between server JSON, the editor's text fields and the outgoing form. fromMap
 * stores most values as their text form, so absent ones read "null". toMap filters those out for
 * the optional fields and adds the GST block only when condition is on. formText renders each sent
 * value, and splitGst recomputes the GST fields in place from the prices and rate.
 */
#include "models/input/product_input.h"

namespace kavrel {

ProductFormInput ProductFormInput::fromMap(const Json& map)
{
    ProductFormInput f;
    f.name = json::textOrNull(map, "name");
    // textFormOf never yields none: a missing or null price becomes the text "null", which
    // sendable later holds back.
    f.purchasePrice = json::textFormOf(map, "purchasePrice");
    f.sellingPrice = json::textFormOf(map, "sellingPrice");
    f.barCode = json::textFormOf(map, "barCode");
    f.quantity = json::textFormOf(map, "quantity");
    f.image = json::textFormOf(map, "image");
    f.id = json::textFormOf(map, "_id");
    f.GSTRate = json::textFormOf(map, "GSTRate");
    f.saleCGST = json::textFormOf(map, "saleCGST");
    f.saleIGST = json::textFormOf(map, "saleIGST");
    f.saleSGST = json::textFormOf(map, "saleSGST");
    f.purchaseCGST = json::textFormOf(map, "purchaseCGST");
    f.purchaseIGST = json::textFormOf(map, "purchaseIGST");
    f.purchaseSGST = json::textFormOf(map, "purchaseSGST");
    f.baseSellingPrice = json::textFormOf(map, "baseSellingPrice");
    f.basePurchasePrice = json::textFormOf(map, "basePurchasePrice");
    f.expiryDate = json::date10OrNull(map, "expiryDate");
    f.batchNumber = json::textOrNull(map, "batchNumber");
    // A loaded product starts with the GST block off, whatever the server holds.
    f.condition = false;
    return f;
}

namespace {

ProductFormInput::Value text(const std::optional<QString>& v)
{
    return v ? ProductFormInput::Value(*v) : ProductFormInput::Value();
}

// Sent unless it is the empty text or "null"; a none value is sent (as an empty part).
bool sendable(const std::optional<QString>& v)
{
    // For example, "" and "null" are held back, while "0" and a none value are sent.
    return !v || (!v->isEmpty() && *v != QLatin1String("null"));
}

} // namespace

std::vector<std::pair<QString, ProductFormInput::Value>> ProductFormInput::toMap() const
{
    std::vector<std::pair<QString, Value>> m;
    // name, sellingPrice, quantity and id always go out, with a none value sent as monostate.
    m.emplace_back(QStringLiteral("name"), text(name));
    if (sendable(purchasePrice))
        m.emplace_back(QStringLiteral("purchasePrice"), text(purchasePrice));
    m.emplace_back(QStringLiteral("sellingPrice"), text(sellingPrice));
    if (sendable(barCode))
        m.emplace_back(QStringLiteral("barCode"), text(barCode));
    m.emplace_back(QStringLiteral("quantity"), text(quantity));
    // Read from "_id" but sent under "id".
    m.emplace_back(QStringLiteral("id"), text(id));
    if (expiryDate)
        m.emplace_back(QStringLiteral("expiryDate"), Value(*expiryDate));
    if (batchNumber)
        m.emplace_back(QStringLiteral("batchNumber"), Value(*batchNumber));
    // With condition off, no GST key is sent, not even condition itself.
    if (condition) {
        m.emplace_back(QStringLiteral("GSTRate"), text(GSTRate));
        m.emplace_back(QStringLiteral("saleSGST"), text(saleSGST));
        m.emplace_back(QStringLiteral("saleCGST"), text(saleCGST));
        m.emplace_back(QStringLiteral("saleIGST"), text(saleIGST));
        m.emplace_back(QStringLiteral("purchaseSGST"), text(purchaseSGST));
        m.emplace_back(QStringLiteral("purchaseCGST"), text(purchaseCGST));
        m.emplace_back(QStringLiteral("purchaseIGST"), text(purchaseIGST));
        m.emplace_back(QStringLiteral("condition"), Value(true));
        m.emplace_back(QStringLiteral("baseSellingPrice"), text(baseSellingPrice));
        m.emplace_back(QStringLiteral("basePurchasePrice"), text(basePurchasePrice));
    }
    return m;
}

QString formText(const ProductFormInput::Value& value)
{
    if (const auto* s = std::get_if<QString>(&value))
        return *s;
    if (const auto* b = std::get_if<bool>(&value))
        return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (const auto* d = std::get_if<QDate>(&value))
        return QDateTime(*d, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return QString();
}

} // namespace kavrel

#include "core/number_text.h"

namespace kavrel {

namespace {

// Decimal digits with an optional sign.
std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    // Base-10 conversion refuses "12.5", "1e3" and values beyond qint64, so such prices and rates
    // are never split.
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional(v) : std::nullopt;
}

// Splits a GST-inclusive whole-number price into its base and taxes; false when the price
// is not a whole number.
bool splitInto(const QString& price, double divisor, std::optional<QString>& sgst, std::optional<QString>& cgst,
               std::optional<QString>& igst, std::optional<QString>& base)
{
    const auto p = wholeNumber(price);
    if (!p)
        return false;
    // Base = price × 100 / (100 + rate). For example, 100 at 5% gives 10000 / 105 = 95.238...,
    // shown as "95.24".
    const double b = double(*p * 100) / divisor;
    // Tax is the rest, 4.7619... here. SGST and CGST take half each ("2.38"), and IGST takes all
    // of it ("4.76").
    const double tax = double(*p) - b;
    sgst = twoDecimals(tax / 2);
    cgst = twoDecimals(tax / 2);
    igst = twoDecimals(tax);
    base = twoDecimals(b);
    return true;
}

} // namespace

void splitGst(ProductFormInput& input)
{
    // Without a rate, or with the switch off, no field changes.
    if (!input.GSTRate || !input.condition)
        return;
    const auto rate = wholeNumber(*input.GSTRate);
    if (!rate || *rate == -100) // a rate of -100% would divide by zero
        return;
    const double divisor = double(100 + *rate);
    // On failure splitInto has set nothing, and the purchase price is not split either.
    if (input.sellingPrice &&
        !splitInto(*input.sellingPrice, divisor, input.saleSGST, input.saleCGST, input.saleIGST, input.baseSellingPrice))
        return; // a price that is not whole stops the split where it is
    // A purchase price that is not whole leaves the purchase fields as they were.
    if (input.purchasePrice)
        splitInto(*input.purchasePrice, divisor, input.purchaseSGST, input.purchaseCGST, input.purchaseIGST,
                  input.basePurchasePrice);
}

} // namespace kavrel
