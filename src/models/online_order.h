#pragma once

#include "core/json_read.h"

#include <optional>
#include <vector>

namespace kavrel {

// Where an online order goes.
struct ConsumerAddress {
    std::optional<QString> name, state, city;
    std::optional<qint64> phoneNumber;
    std::optional<QString> pinCode, streetAddress, additionalInfo, landmark, latitude, longitude;

    static ConsumerAddress fromJson(const Json& map);
    Json toJson() const;
};

// One line of an online order.
struct Items {
    std::optional<QString> productId, productName;
    std::optional<qint64> productPrice;
    std::optional<QString> productImage;
    std::optional<qint64> quantity;
    std::optional<QString> status, sellerId, sellerName, id;

    static Items fromJson(const Json& map);
    Json toJson() const;
};

struct OnlineOrder {
    std::optional<ConsumerAddress> addresses;
    std::optional<QString> id;
    std::optional<std::vector<Items>> items; // absent, not empty, when the key is missing
    std::optional<QString> consumer;
    std::optional<QString> createdAt;
    std::optional<qint64> v;

    static OnlineOrder fromJson(const Json& map);
    Json toJson() const;
};

// A JSON array of online orders; anything else fails.
std::vector<OnlineOrder> onlineOrdersFrom(const Json& list);

} // namespace kavrel
