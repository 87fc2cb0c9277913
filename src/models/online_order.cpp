/*
 * Converts online orders, their delivery address and their item lines between server JSON and
 * structs, in both directions. Each reader takes optional fields through the shared json readers,
 * so a wrong type fails the whole order. Each writer emits every scalar key, with null for none.
 * The order reader handles its nested address and item list itself, and onlineOrdersFrom applies
 * it to a JSON array.
 */
#include "models/online_order.h"

namespace kavrel {

namespace {

// None becomes JSON null rather than an omitted key, so written objects always carry the key.
Json text(const std::optional<QString>& v)
{
    return v ? Json(v->toStdString()) : Json(nullptr);
}

Json whole(const std::optional<qint64>& v)
{
    return v ? Json(*v) : Json(nullptr);
}

} // namespace

ConsumerAddress ConsumerAddress::fromJson(const Json& m)
{
    ConsumerAddress a;
    a.name = json::textOrNull(m, "name");
    a.state = json::textOrNull(m, "state");
    a.city = json::textOrNull(m, "city");
    // Unlike pinCode, the phone number is read as a whole number, not as text.
    a.phoneNumber = json::intOrNull(m, "phoneNumber");
    a.pinCode = json::textOrNull(m, "pinCode");
    a.streetAddress = json::textOrNull(m, "streetAddress");
    a.additionalInfo = json::textOrNull(m, "additionalInfo");
    a.landmark = json::textOrNull(m, "landmark");
    a.latitude = json::textOrNull(m, "latitude");
    a.longitude = json::textOrNull(m, "longitude");
    return a;
}

Json ConsumerAddress::toJson() const
{
    Json m = Json::object();
    m["name"] = text(name);
    m["state"] = text(state);
    m["city"] = text(city);
    m["phoneNumber"] = whole(phoneNumber);
    m["pinCode"] = text(pinCode);
    m["streetAddress"] = text(streetAddress);
    m["additionalInfo"] = text(additionalInfo);
    m["landmark"] = text(landmark);
    m["latitude"] = text(latitude);
    m["longitude"] = text(longitude);
    return m;
}

Items Items::fromJson(const Json& m)
{
    Items i;
    i.productId = json::textOrNull(m, "productId");
    i.productName = json::textOrNull(m, "productName");
    i.productPrice = json::intOrNull(m, "productPrice");
    i.productImage = json::textOrNull(m, "productImage");
    i.quantity = json::intOrNull(m, "quantity");
    i.status = json::textOrNull(m, "status");
    i.sellerId = json::textOrNull(m, "sellerId");
    i.sellerName = json::textOrNull(m, "sellerName");
    i.id = json::textOrNull(m, "_id");
    return i;
}

Json Items::toJson() const
{
    Json m = Json::object();
    m["productId"] = text(productId);
    m["productName"] = text(productName);
    m["productPrice"] = whole(productPrice);
    m["productImage"] = text(productImage);
    m["quantity"] = whole(quantity);
    m["status"] = text(status);
    m["sellerId"] = text(sellerId);
    m["sellerName"] = text(sellerName);
    m["_id"] = text(id);
    return m;
}

OnlineOrder OnlineOrder::fromJson(const Json& m)
{
    OnlineOrder o;
    // A missing or null address leaves none; any value that is not an object fails the order.
    if (const Json* a = json::find(m, "addresses"); a && !a->is_null()) {
        if (!a->is_object())
            throw FormatError(QStringLiteral("\"addresses\" must be an object or null"));
        o.addresses = ConsumerAddress::fromJson(*a);
    }
    o.id = json::textOrNull(m, "_id");
    // Read by hand rather than with listOf, so that null is allowed and reads as no list.
    if (const Json* list = json::find(m, "items"); list && !list->is_null()) {
        if (!list->is_array())
            throw FormatError(QStringLiteral("\"items\" must be a list or null"));
        std::vector<Items> items;
        for (const Json& element : *list) {
            if (!element.is_object())
                throw FormatError(QStringLiteral("\"items\" must hold objects"));
            items.push_back(Items::fromJson(element));
        }
        o.items = std::move(items);
    }
    o.consumer = json::textOrNull(m, "consumer");
    o.createdAt = json::textOrNull(m, "createdAt");
    // Reads the "__v" counter into v; toJson writes it back under the same key.
    o.v = json::intOrNull(m, "__v");
    return o;
}

Json OnlineOrder::toJson() const
{
    Json m = Json::object();
    // A none address is left out rather than written as null, so an address read in as null comes
    // back without the key.
    if (addresses)
        m["addresses"] = addresses->toJson();
    m["_id"] = text(id);
    // The same holds for items: none omits the key, while an empty list is written as [].
    if (items) {
        Json list = Json::array();
        for (const Items& i : *items)
            list.push_back(i.toJson());
        m["items"] = std::move(list);
    }
    m["consumer"] = text(consumer);
    m["createdAt"] = text(createdAt);
    m["__v"] = whole(v);
    return m;
}

std::vector<OnlineOrder> onlineOrdersFrom(const Json& list)
{
    return json::listOf(list, "online orders", &OnlineOrder::fromJson);
}

} // namespace kavrel
