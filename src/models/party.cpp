/*
 * Reads parties from server JSON. It also writes a party, or a ledger change in its shape, back as
 * JSON with null for each unset field.
 */
#include "models/party.h"

#include "core/date_text.h"

namespace kavrel {

Party Party::fromMap(const Json& map)
{
    Party p;
    p.name = json::textOrNull(map, "name");
    // A numeric phone number such as 98765 becomes "98765"; a missing one becomes the text "null".
    p.phoneNumber = json::textFormOf(map, "phoneNumber");
    p.id = json::textOrNull(map, "_id");
    p.address = json::textOrNull(map, "address");
    p.createdAt = json::isoDateTime(map, "createdAt");
    p.type = json::textOrNull(map, "type");
    p.version = json::textFormOf(map, "__v");
    p.total = json::intOrNull(map, "total");
    // Balance falls back to 0, so a party that has been read always has one.
    p.balance = json::intOr(map, "balance", 0);
    // Read only to enforce whole numbers; the values are not kept.
    json::intOrNull(map, "totalCreditAmount");
    json::intOrNull(map, "totalSettleAmount");
    return p;
}

Json Party::toMap() const
{
    auto text = [](const std::optional<QString>& v) { return v ? Json(v->toStdString()) : Json(nullptr); };
    auto whole = [](const std::optional<qint64>& v) { return v ? Json(*v) : Json(nullptr); };
    Json m = Json::object();
    m["name"] = text(name);
    m["phoneNumber"] = text(phoneNumber);
    m["_id"] = text(id);
    m["type"] = text(type);
    m["createdAt"] = createdAt ? Json(toIso8601(*createdAt).toStdString()) : Json(nullptr);
    m["modeOfPayment"] = text(modeOfPayment);
    // The total goes out twice, under both "amount" and "total".
    m["amount"] = whole(total);
    m["total"] = whole(total);
    m["address"] = text(address);
    m["balance"] = whole(balance);
    m["__v"] = text(version);
    return m;
}

std::vector<Party> partiesFrom(const Json& list)
{
    return json::listOf(list, "parties", &Party::fromMap);
}

} // namespace kavrel
