#pragma once

#include "core/json_read.h"

#include <optional>

namespace kavrel {

// The signed-in business.
struct User {
    std::optional<QString> email;
    Json address; // any JSON value, as received
    std::optional<QString> businessName;
    std::optional<qint64> phoneNumber;
    std::optional<QString> taxFile;

    static User fromMap(const Json& map);
    // The short form embedded in an order: only taxFile is kept.
    static User fromMMap(const Json& map);
};

} // namespace kavrel
