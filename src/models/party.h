#pragma once

#include "core/json_read.h"

#include <optional>
#include <vector>

namespace kavrel {

// A customer or supplier, and also the shape of a ledger change sent to the server
// (an entry, an amount change, a deletion target), where only some fields are set.
struct Party {
    std::optional<QString> name;
    std::optional<QString> phoneNumber; // text form of what the server sent
    std::optional<QString> id;
    std::optional<QString> modeOfPayment;
    std::optional<QString> address;
    std::optional<QDateTime> createdAt;
    std::optional<QString> type;
    std::optional<QString> version; // text form of "__v"
    std::optional<qint64> total;
    std::optional<qint64> balance;

    static Party fromMap(const Json& map);
    Json toMap() const;
};

std::vector<Party> partiesFrom(const Json& list);

} // namespace kavrel
