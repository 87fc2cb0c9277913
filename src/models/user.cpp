/*
 * Reads the signed-in business from server JSON, or the short user embedded in orders.
 */
#include "models/user.h"

namespace kavrel {

User User::fromMap(const Json& map)
{
    User u;
    u.email = json::textOrNull(map, "email");
    json::textOrNull(map, "password");
    // Kept whatever its type; without the key, address stays the default null JSON value.
    if (const Json* a = json::find(map, "address"))
        u.address = *a;
    u.businessName = json::textOrNull(map, "businessName");
    json::textOrNull(map, "businessType");
    u.phoneNumber = json::intOrNull(map, "phoneNumber");
    json::textOrNull(map, "_id");
    // Both timestamps are required, even though neither is kept.
    json::isoDateTime(map, "createdAt");
    json::isoDateTime(map, "updatedAt");
    json::intOrNull(map, "__v");
    u.taxFile = json::textOrNull(map, "taxFile");
    return u;
}

User User::fromMMap(const Json& map)
{
    User u;
    json::textOrNull(map, "_id");
    u.taxFile = json::textOrNull(map, "taxFile");
    return u;
}

} // namespace kavrel
