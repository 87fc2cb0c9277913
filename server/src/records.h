#pragma once

#include "server.h"

#include <string>
#include <vector>

namespace kavrel::server {

// Column lists and JSON forms of the records, shared by every route that sends them.
extern const char* const kProductColumns;
extern const char* const kProductColumnsOfP; // the same, for a table named "p"
extern const char* const kPartyColumns;
extern const char* const kExpenseColumns;

// Reads a product row selected with kProductColumns, its first column at `at`.
Json productJson(const Statement& row, const KavrelServer& server, const httplib::Request& req, int at = 0);
// The same product as JSON text appended to out.
void appendProductText(std::string& out, const Statement& row, const KavrelServer& server, const httplib::Request& req,
                       int at = 0);
// Reads a party row selected with kPartyColumns, then balance, credit and settle totals.
Json partyJson(const Statement& row);
Json expenseJson(const Statement& row);

Json userJson(Connection& c, const std::string& userId);
// One sale or purchase order with its lines (products in full), party and user.
Json orderJson(Connection& c, const std::string& orderId, const KavrelServer& server, const httplib::Request& req);
// The orders of a query that selects order ids, in its order.
Json ordersJson(Connection& c, Statement& ids, const KavrelServer& server, const httplib::Request& req);
// A party of this shop with its balance, or none.
std::optional<Json> findParty(Connection& c, const std::string& userId, const std::string& partyId,
                              const char* type = nullptr);
// The SQL that selects kPartyColumns and the three sums for parties "p" of shop ?1.
std::string partySelect(const std::string& where, bool includeDeleted = false);

} // namespace kavrel::server
