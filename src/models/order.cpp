#include "models/order.h"

namespace kavrel {

OrderItem OrderItem::fromMap(const Json& map)
{
    OrderItem item;
    json::intOr(map, "price", 0);
    json::textOrNull(map, "image");
    item.quantity = json::intOr(map, "quantity", 1);
    const Json* product = json::find(map, "product");
    if (product && product->is_object())
        item.product = std::make_shared<Product>(Product::fromMap(*product));
    return item;
}

Order Order::fromMap(const Json& map)
{
    Order o;
    const Json& items = json::array(map, "orderItems");
    for (const Json& element : items) {
        if (!element.is_object())
            throw FormatError(QStringLiteral("\"orderItems\" must hold objects"));
        o.orderItems.push_back(OrderItem::fromMap(element));
    }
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
    if (!list.is_array())
        throw FormatError(QStringLiteral("the orders must be a list"));
    std::vector<Order> out;
    for (const Json& element : list)
        out.push_back(Order::fromMap(element));
    return out;
}

} // namespace kavrel
