/*
 * Declares the expense record read from server JSON, where createdAt is the one required field,
 * and the reader for a list of them.
 */
#pragma once

#include "core/json_read.h"

#include <optional>
#include <vector>

namespace kavrel {

struct Expense {
    std::optional<QString> header;
    std::optional<qint64> amount;
    std::optional<QString> description;
    std::optional<QString> modeOfPayment;
    std::optional<QString> id;
    QDateTime createdAt;

    static Expense fromMap(const Json& map);
};

std::vector<Expense> expensesFrom(const Json& list);

} // namespace kavrel
