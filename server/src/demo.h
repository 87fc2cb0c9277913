#pragma once

#include "server.h"

namespace kavrel::server {

inline constexpr const char* kDemoEmail = "demo@kavrel.shop";

// Seeds the demo shop once (products, parties with credit history, a month of sales,
// purchases and expenses, online orders); later calls only set the password.
void seedDemo(KavrelServer& server, const std::string& password);

} // namespace kavrel::server
