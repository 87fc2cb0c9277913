#pragma once

#include "models/party.h"
#include "models/product.h"
#include "models/user.h"

#include <optional>
#include <vector>

namespace kavrel {

// One line of a sale or purchase as the server sends it back.
struct OrderItem {
    qint64 quantity = 1;
    ProductPtr product; // null when the line carries no product object

    static OrderItem fromMap(const Json& map);
};

// A sale or purchase order, a settlement or a credit entry, as the server sends it back.
struct Order {
    std::vector<OrderItem> orderItems;
    std::optional<QString> modeOfPayment;
    std::optional<Party> party;
    std::optional<User> user;
    qint64 total = 0;
    std::optional<QString> id;
    QString createdAt; // ISO-8601 text as sent; parsed where it is shown

    static Order fromMap(const Json& map);
};

std::vector<Order> ordersFrom(const Json& list);

} // namespace kavrel
