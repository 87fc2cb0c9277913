/*
 * Seeds the demo shop account on a server's database. If the demo email already exists, only its
 * password hash is replaced and nothing else is written. Otherwise it creates the user through the
 * server, then writes everything in one transaction: the forty catalogue products, ten parties,
 * thirty days of sales, purchases, settlement entries and expenses, and nine online orders. A
 * fixed random seed makes every choice repeat from one seeding to the next, and all timestamps are
 * placed relative to the start of the current local day.
 */
#include "demo.h"

#include <sodium.h>

#include <cmath>
#include <random>

namespace kavrel::server {

namespace {

// Rounds to two decimals through printf formatting, so 14.880952 becomes "14.88"; the 32-byte
// buffer is ample for shop prices.
std::string twoDecimals(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// One catalogue row; the price may carry paise, as 99.5 does for the toothpaste.
struct DemoProduct {
    const char* name;
    double price;          // selling price with GST
    std::int64_t purchase; // purchase price
    std::int64_t stock;
    int gst;               // 0: no GST
    const char* batch;     // nullptr: none
    int expiryDays;        // 0: none
};

// Forty products; each is stored with 40 units more than its stock field, and its index here
// matches its index in the products vector built below.
const DemoProduct kProducts[] = {
    {"Basmati Rice 5 kg", 625, 540, 40, 5, "BR2311", 300},  {"Toor Dal 1 kg", 165, 140, 60, 0, nullptr, 0},
    {"Sunflower Oil 1 L", 189, 160, 48, 5, "SO1124", 240},  {"Atta 10 kg", 460, 410, 25, 0, nullptr, 0},
    {"Sugar 1 kg", 48, 42, 90, 5, nullptr, 0},              {"Tata Salt 1 kg", 28, 22, 120, 0, nullptr, 0},
    {"Assam Tea 250 g", 145, 118, 35, 5, "AT0925", 365},    {"Instant Coffee 100 g", 285, 240, 18, 18, "IC0224", 420},
    {"Bath Soap (pack of 4)", 172, 140, 30, 18, nullptr, 0}, {"Detergent Powder 1 kg", 118, 96, 40, 18, nullptr, 0},
    {"Toothpaste 150 g", 99.5, 80, 45, 18, "TP3310", 540},  {"Shampoo 180 ml", 175, 145, 22, 18, "SH7781", 600},
    {"Biscuits Glucose 800 g", 90, 76, 50, 18, "BG5521", 120}, {"Milk Bread", 45, 38, 15, 0, "MB0001", 4},
    {"Paneer 200 g", 95, 80, 12, 5, "PN0452", 6},           {"Curd 400 g", 40, 33, 20, 5, "CD0090", 7},
    {"Butter 100 g", 58, 50, 26, 12, "BT2200", 150},        {"Ghee 500 ml", 349, 305, 14, 12, "GH1209", 270},
    {"Moong Dal 1 kg", 148, 125, 30, 0, nullptr, 0},        {"Chana Dal 1 kg", 105, 88, 33, 0, nullptr, 0},
    {"Poha 500 g", 42, 34, 40, 5, nullptr, 0},              {"Rava 1 kg", 56, 45, 28, 5, nullptr, 0},
    {"Turmeric Powder 200 g", 68, 52, 35, 5, "TU1130", 365}, {"Red Chilli Powder 200 g", 82, 65, 35, 5, "RC1130", 365},
    {"Garam Masala 100 g", 74, 58, 25, 5, "GM0411", 365},   {"Mustard Seeds 100 g", 22, 17, 40, 5, nullptr, 0},
    {"Cumin Seeds 100 g", 58, 46, 30, 5, nullptr, 0},       {"Peanuts 500 g", 88, 72, 26, 5, nullptr, 0},
    {"Cashew 250 g", 265, 225, 10, 5, "CW0312", 200},       {"Almonds 250 g", 295, 250, 10, 12, "AL0312", 200},
    {"Noodles (pack of 4)", 56, 46, 60, 12, "ND8841", 180},  {"Tomato Ketchup 1 kg", 135, 112, 20, 12, "TK2231", 300},
    {"Mango Pickle 400 g", 120, 96, 18, 12, "MP1190", 365}, {"Dishwash Bar", 30, 24, 70, 18, nullptr, 0},
    {"Floor Cleaner 1 L", 199, 165, 16, 18, "FC6621", 720}, {"Mosquito Coil (10)", 42, 34, 30, 18, nullptr, 0},
    {"Notebook 200 pages", 60, 45, 40, 12, nullptr, 0},     {"Ball Pen (pack of 5)", 50, 38, 55, 18, nullptr, 0},
    {"Matchbox (pack of 10)", 20, 15, 80, 12, nullptr, 0},  {"Candles (pack of 6)", 35, 26, 25, 12, nullptr, 0},
};

// The type string decides whether the party's id joins the customer list or the supplier list.
struct DemoParty {
    const char* name;
    const char* phone;
    const char* address;
    const char* type;
};

const DemoParty kParties[] = {
    {"Ramesh Kumar", "9812345670", "14 Station Road", "customer"},
    {"Sunita Devi", "9823456701", "Flat 3B, Lake View", "customer"},
    {"Anil Traders", "9834567012", "Shop 7, Main Bazaar", "customer"},
    {"Priya Nair", "9845670123", "22 Temple Street", "customer"},
    {"Mohammed Irfan", "9856701234", "5 Market Lane", "customer"},
    {"Kavita Joshi", "9867012345", "9 Park Avenue", "customer"},
    {"Shree Wholesale", "9878123456", "APMC Yard, Gate 2", "supplier"},
    {"Gupta Distributors", "9889234567", "Industrial Area, Plot 18", "supplier"},
    {"Fresh Dairy Co-op", "9890345678", "Dairy Road", "supplier"},
    {"Balaji Agencies", "9801456789", "Ring Road, Unit 4", "supplier"},
};

} // namespace

void seedDemo(KavrelServer& server, const std::string& password)
{
    auto& db = server.database();
    {
        // The braces hand this connection back before the rest of the function acquires its own.
        auto c = db.acquire();
        // Rerunning with the account present only sets the new password, so demo rows are never
        // duplicated.
        auto existing = c->prepare("SELECT id FROM users WHERE email = ?1").with(std::string(kDemoEmail));
        if (existing.step()) {
            const std::string id = existing.text(0);
            c->prepare("UPDATE users SET password_hash = ?2 WHERE id = ?1").with(id, server.hashPassword(password)).run();
            return;
        }
    }
    NewUser user;
    user.email = kDemoEmail;
    user.password = password;
    user.businessName = "Sharma General Store";
    user.businessType = "Retail";
    user.phoneNumber = 9876543210;
    user.address = "12 MG Road, Pune 411001";
    user.taxFile = "27ABCDE1234F1Z5";
    const std::string userId = server.addUser(user);

    // A fixed seed, so every fresh seeding makes the same picks; only ids and dates differ.
    std::mt19937 rng(20261215);
    // Returns 0 to n-1 by modulo; n must be above zero.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const std::int64_t now = nowMs();
    const std::int64_t day = 24LL * 3600 * 1000;
    // Day index 0 is the local midnight thirty days back; at(2, 9, 30) is that instant plus two
    // days and 570 minutes, written as UTC text.
    const std::int64_t monthAgo = startOfLocalDay(now) - 30 * day;
    auto at = [&](int dayIndex, int hour, int minute) { return isoUtc(monthAgo + dayIndex * day + (hour * 60 + minute) * 60000LL); };

    auto c = db.acquire();
    Transaction t(*c);

    struct Stocked {
        std::string id;
        double price;
        std::int64_t purchase;
    };
    std::vector<Stocked> products;
    int n = 0;
    for (const DemoProduct& p : kProducts) {
        const std::string id = newId();
        // Products get creation times a minute apart from 9:00 on day 0, in catalogue order.
        const std::string created = at(0, 9, n++);
        std::optional<std::string> expiry;
        if (p.expiryDays > 0) {
            const std::string iso = isoUtc(now + p.expiryDays * day);
            // Only the date part, the first ten characters of the ISO text, is stored.
            expiry = iso.substr(0, 10);
        }
        std::optional<std::string> rate, sSgst, sCgst, sIgst, sBase, pSgst, pCgst, pIgst, pBase;
        // With a GST rate of zero every tax field stays unset.
        if (p.gst > 0) {
            // Tax is taken back out of the GST-inclusive price: 625 at 5% gives base 625 / 1.05 =
            // 595.24, tax 29.76 as IGST, and 14.88 each for SGST and CGST.
            const double factor = 1 + p.gst / 100.0;
            const double base = p.price / factor, tax = p.price - base;
            const double pbase = double(p.purchase) / factor, ptax = double(p.purchase) - pbase;
            rate = std::to_string(p.gst);
            sBase = twoDecimals(base), sIgst = twoDecimals(tax), sSgst = sCgst = twoDecimals(tax / 2);
            pBase = twoDecimals(pbase), pIgst = twoDecimals(ptax), pSgst = pCgst = twoDecimals(ptax / 2);
        }
        // The bar code uses n after its increment, so the first product gets 8901000007919; ?19
        // fills both created_at and updated_at.
        c->prepare("INSERT INTO products(id, user_id, name, selling_price, purchase_price, quantity, bar_code, batch_number,"
                   " expiry_date, gst_rate, sale_sgst, sale_cgst, sale_igst, base_selling_price, purchase_sgst, purchase_cgst,"
                   " purchase_igst, base_purchase_price, created_at, updated_at)"
                   " VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?19)")
            .with(id, userId, std::string(p.name), p.price, p.purchase, p.stock + 40,
                  "890" + std::to_string(1000000000 + n * 7919), p.batch ? std::optional<std::string>(p.batch) : std::nullopt,
                  expiry, rate, sSgst, sCgst, sIgst, sBase, pSgst, pCgst, pIgst, pBase, created)
            .run();
        // Only id and both prices are kept, for pricing the generated orders.
        products.push_back({id, p.price, p.purchase});
    }

    std::vector<std::string> customers, suppliers;
    for (const DemoParty& p : kParties) {
        const std::string id = newId();
        c->prepare("INSERT INTO parties(id, user_id, name, phone_number, address, type, created_at, updated_at)"
                   " VALUES(?1,?2,?3,?4,?5,?6,?7,?7)")
            .with(id, userId, std::string(p.name), std::string(p.phone), std::string(p.address), std::string(p.type), at(0, 8, 0))
            .run();
        (std::string(p.type) == "customer" ? customers : suppliers).push_back(id);
    }

    // One sale or purchase: lines, stock movement and total.
    auto order = [&](const char* kind, const std::string& when, const char* mode, const std::optional<std::string>& party,
                     int lineCount) {
        // Lines pick products at random, so one product can appear twice; a sale line is priced at
        // the selling price with 1 to 3 units, a purchase line at the purchase price with 1 to 12.
        const std::string id = newId();
        double sum = 0;
        std::vector<std::tuple<std::string, std::int64_t, double>> lines;
        for (int i = 0; i < lineCount; ++i) {
            const Stocked& p = products[std::size_t(pick(int(products.size())))];
            const std::int64_t q = 1 + pick(std::string(kind) == "sale" ? 3 : 12);
            const double price = std::string(kind) == "sale" ? p.price : double(p.purchase);
            lines.emplace_back(p.id, q, price);
            sum += price * double(q);
        }
        // The line sum is rounded through roundRupees; entry 0 marks an itemised order, and a
        // missing party leaves the walk-in sale without one.
        c->prepare("INSERT INTO orders(id, user_id, kind, party_id, mode_of_payment, total, entry, created_at, updated_at)"
                   " VALUES(?1,?2,?3,?4,?5,?6,0,?7,?7)")
            .with(id, userId, std::string(kind), party, std::string(mode), roundRupees(sum), when)
            .run();
        // Positions run 0, 1, 2 in line order within the order.
        int pos = 0;
        for (const auto& [product, q, price] : lines) {
            c->prepare("INSERT INTO order_items(order_id, position, id, product_id, quantity, price) VALUES(?1,?2,?3,?4,?5,?6)")
                .with(id, std::int64_t(pos++), newId(), product, q, price)
                .run();
            // A sale subtracts its quantity from stock and a purchase adds it.
            c->prepare("UPDATE products SET quantity = quantity + ?1 WHERE id = ?2")
                .with(std::string(kind) == "sale" ? -q : q, product)
                .run();
        }
    };
    // An entry is a bare amount with the entry flag set to 1 and no items, used for settlements
    // and the credit entry below.
    auto entry = [&](const char* kind, const std::string& party, const char* mode, std::int64_t amount, const std::string& when) {
        c->prepare("INSERT INTO orders(id, user_id, kind, party_id, mode_of_payment, total, entry, created_at, updated_at)"
                   " VALUES(?1,?2,?3,?4,?5,?6,1,?7,?7)")
            .with(newId(), userId, std::string(kind), party, std::string(mode), amount, when)
            .run();
    };

    // Two to four sales a day; pick(10) gives Cash for 0 to 5, Bank Transfer for 6 and 7, and
    // Credit for 8 and 9.
    for (int d = 0; d < 30; ++d) {
        const int sales = 2 + pick(3);
        for (int s = 0; s < sales; ++s) {
            const int kindOfPay = pick(10);
            const char* mode = kindOfPay < 6 ? "Cash" : kindOfPay < 8 ? "Bank Transfer" : "Credit";
            std::optional<std::string> party;
            // A credit sale always names a customer; other sales do so one time in three.
            if (std::string(mode) == "Credit" || pick(3) == 0)
                party = customers[std::size_t(pick(int(customers.size())))];
            // Sale s starts near hour 9 + 3s, so the fourth sale lands around 18:00 or 19:00.
            order("sale", at(d, 9 + s * 3 + pick(2), pick(60)), mode, party, 1 + pick(4));
        }
        // Purchases fall on days 1, 5, 9 and so on up to 29: eight in all.
        if (d % 4 == 1) {
            const bool credit = pick(2) == 0;
            order("purchase", at(d, 11, pick(60)), credit ? "Credit" : "Bank Transfer",
                  suppliers[std::size_t(pick(int(suppliers.size())))], 2 + pick(3));
        }
        // Days 5, 12, 19 and 26 each get two settlements: a customer paying 200 to 550 in steps of
        // 50, and the shop paying a supplier 1000 to 2250 in steps of 250.
        if (d % 7 == 5) {
            entry("sale", customers[std::size_t(pick(int(customers.size())))], "Settle", 200 + 50 * pick(8), at(d, 18, 15));
            entry("purchase", suppliers[std::size_t(pick(int(suppliers.size())))], "Settle", 1000 + 250 * pick(6), at(d, 17, 40));
        }
    }
    // One extra credit entry of 350 for the first customer, on the evening of day 12.
    entry("sale", customers[0], "Credit", 350, at(12, 19, 5));

    // Each expense heading carries its own payment mode.
    const char* expenseHeaders[][2] = {{"Electricity bill", "Bank Transfer"}, {"Shop rent", "Bank Transfer"},
                                       {"Tea and snacks", "Cash"},            {"Delivery boy wages", "Cash"},
                                       {"Packing bags", "Cash"},              {"Mobile recharge", "Bank Transfer"},
                                       {"Cleaning", "Cash"},                  {"Auto fare", "Cash"}};
    // One expense every other day, fifteen in all; rent is always 12000, the rest 40 to 630 in
    // steps of 10.
    for (int d = 0; d < 30; d += 2) {
        const auto& [header, mode] = expenseHeaders[std::size_t(pick(8))];
        const std::int64_t amount = std::string(header) == "Shop rent" ? 12000 : 40 + 10 * pick(60);
        c->prepare("INSERT INTO expenses(id, user_id, header, description, mode_of_payment, amount, created_at, updated_at)"
                   " VALUES(?1,?2,?3,?4,?5,?6,?7,?7)")
            .with(newId(), userId, std::string(header), std::string("Recorded at the counter"), std::string(mode), amount,
                  at(d, 16, pick(60)))
            .run();
    }

    // One status for each of the nine online orders, taken by index, so three of them are pending.
    const char* statuses[] = {"pending", "pending", "pending", "confirmed", "on the way", "delivered", "completed",
                              "returned", "rejected"};
    const char* consumers[] = {"Neha Sharma", "Arjun Mehta", "Fatima Sheikh", "Rahul Verma", "Deepa Iyer",
                               "Vikram Singh", "Meena Pillai", "Karan Malhotra", "Sana Khan"};
    for (int i = 0; i < 9; ++i) {
        const std::string id = newId();
        // The delivery address is stored as JSON text; the phone numbers step by 1111 from
        // 9700000000.
        const Json address = {{"name", consumers[i]},
                              {"state", "Maharashtra"},
                              {"city", "Pune"},
                              {"phoneNumber", 9700000000LL + i * 1111},
                              {"pinCode", "4110" + std::to_string(10 + i)},
                              {"streetAddress", std::to_string(10 + i) + " FC Road"},
                              {"additionalInfo", "Call before delivery"},
                              {"landmark", "Near the bus stop"},
                              {"latitude", "18.52" + std::to_string(10 + i)},
                              {"longitude", "73.85" + std::to_string(20 + i)}};
        // The consumer is a fresh id rather than an existing user; the orders are dated days 21 to
        // 29.
        c->prepare("INSERT INTO online_orders(id, user_id, consumer, address, created_at) VALUES(?1,?2,?3,?4,?5)")
            .with(id, userId, newId(), address.dump(), at(21 + i, 10 + i, 5 * i))
            .run();
        const int lines = 1 + pick(3);
        for (int l = 0; l < lines; ++l) {
            const std::size_t k = std::size_t(pick(int(products.size())));
            // The same index k works for both arrays because products was filled in catalogue
            // order.
            const DemoProduct& p = kProducts[k];
            c->prepare("INSERT INTO online_order_items(order_id, position, id, product_id, product_name, product_price,"
                       " product_image, quantity, status, seller_id, seller_name) VALUES(?1,?2,?3,?4,?5,?6,NULL,?7,?8,?9,?10)")
                .with(id, std::int64_t(l), newId(), products[k].id, std::string(p.name), roundRupees(p.price),
                      std::int64_t(1 + pick(4)), std::string(statuses[i]), userId, std::string("Sharma General Store"))
                .run();
        }
    }
    // One commit covers every row after the user row; that row was written earlier by addUser,
    // outside this transaction.
    t.commit();
}

} // namespace kavrel::server
