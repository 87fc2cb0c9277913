/*
 * Reads orders and their item lines from server JSON. Nested party, user and product objects are
 * read only when present as objects.
 */
#include "models/order.h"

namespace kavrel {

OrderItem OrderItem::fromMap(const Json& map)
{
    OrderItem item;
    // Price and image are read only to check their types; the values are discarded.
    json::intOr(map, "price", 0);
    json::textOrNull(map, "image");
    item.quantity = json::intOr(map, "quantity", 1);
    const Json* product = json::find(map, "product");
    // A product that is missing, null or not an object leaves the pointer null instead of failing.
    if (product && product->is_object())
        item.product = std::make_shared<Product>(Product::fromMap(*product));
    return item;
}

Order Order::fromMap(const Json& map)
{
    Order o;
    // orderItems is required: a missing value or one that is not a list fails the order.
    o.orderItems = json::listOf(json::array(map, "orderItems"), "order items", &OrderItem::fromMap);
    o.modeOfPayment = json::textOrNull(map, "modeOfPayment");
    o.id = json::textOrNull(map, "_id");
    const Json* party = json::find(map, "party");
    if (party && party->is_object())
        o.party = Party::fromMap(*party);
    const Json* user = json::find(map, "user");
    if (user && user->is_object())
        o.user = User::fromMMap(*user);
    o.createdAt = json::isoDateTimeText(map, "createdAt");
    o.total = json::intOr(map, "total", 0);
    return o;
}

std::vector<Order> ordersFrom(const Json& list)
{
    return json::listOf(list, "orders", &Order::fromMap);
}

} // namespace kavrel
