/*
 * Builds Expense records from server JSON. Every field but createdAt may be missing or null;
 * createdAt must be ISO-8601 text.
 */
#include "models/expense.h"

namespace kavrel {

Expense Expense::fromMap(const Json& map)
{
    Expense e;
    e.header = json::textOrNull(map, "header");
    e.amount = json::intOrNull(map, "amount");
    e.description = json::textOrNull(map, "description");
    e.modeOfPayment = json::textOrNull(map, "modeOfPayment");
    e.id = json::textOrNull(map, "_id");
    e.createdAt = json::isoDateTime(map, "createdAt");
    // Read only so that a "__v" that is not a whole number fails the record.
    json::intOrNull(map, "__v");
    return e;
}

std::vector<Expense> expensesFrom(const Json& list)
{
    return json::listOf(list, "expenses", &Expense::fromMap);
}

} // namespace kavrel
