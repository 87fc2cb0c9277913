/*
 * Registers the product routes: a paged and searchable list, read, create, update, soft delete,
 * and serving uploaded pictures. Create and update read a multipart form into ProductForm. A
 * picture is stored on disk before the database write and removed again if that write fails.
 * saveProduct then turns the form into one UPDATE built from a fixed set of column names. After
 * every committed change, names_.invalidate drops the shop's cached search list, so the next
 * keyword search reloads it.
 */
#include "records.h"

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace kavrel::server {

namespace fs = std::filesystem;

namespace {

// 5 × 1024 × 1024 = 5,242,880 bytes.
constexpr std::size_t kMaxPicture = 5 * 1024 * 1024;

// The picture's kind from its first bytes; what the client calls it does not count.
const char* pictureExtension(const std::string& bytes)
{
    // compare with a length beyond the data gives a non-zero result, so input shorter than a
    // signature matches nothing.
    auto starts = [&](std::string_view magic) { return bytes.compare(0, magic.size(), magic) == 0; };
    if (starts("\x89PNG\r\n\x1a\n"))
        return ".png";
    if (starts("\xFF\xD8\xFF"))
        return ".jpg";
    if (starts("GIF87a") || starts("GIF89a"))
        return ".gif";
    // A WebP needs RIFF at offset 0 and WEBP at offset 8, and the size check covers the read at
    // offset 8.
    if (bytes.size() > 12 && starts("RIFF") && bytes.compare(8, 4, "WEBP") == 0)
        return ".webp";
    return nullptr;
}

// Stores an uploaded picture under a name the server makes; returns that name.
std::string storePicture(const std::string& dir, const std::string& bytes)
{
    if (bytes.size() > kMaxPicture)
        throw badRequest("The picture must be at most 5 MB");
    const char* ext = pictureExtension(bytes);
    if (!ext)
        throw badRequest("The picture must be a PNG, JPEG, GIF or WebP image");
    const std::string name = randomHex(16) + ext;
    // The file is written under a .part name and renamed only after a good write, so the final
    // name never points at a partial picture.
    const fs::path tmp = fs::path(dir) / (name + ".part");
    {
        std::ofstream out(tmp, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot store the picture");
    }
    fs::rename(tmp, fs::path(dir) / name);
    return name;
}

bool validUtf8(const std::string& text)
{
    // nlohmann's own check: dumping a string that is not UTF-8 throws.
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

// The text fields of a product form.
struct ProductForm {
    std::map<std::string, std::string> fields;
    // Points into the request's own data, so it is valid only while the request lives.
    const std::string* picture = nullptr;

    explicit ProductForm(const httplib::Request& req)
    {
        if (!req.is_multipart_form_data())
            throw badRequest("The product must be sent as a form");
        for (const auto& [name, part] : req.files) {
            // Only an "image" part with a filename counts as the picture; an "image" part without
            // one is handled as a text field.
            if (name == "image" && !part.filename.empty()) {
                picture = &part.content;
            } else {
                if (!validUtf8(part.content))
                    throw badRequest(name + " must be UTF-8 text");
                // If a name repeats, the last part seen replaces the earlier ones.
                fields[name] = part.content;
            }
        }
    }
    // Returns null for a field that was not sent, which keeps it apart from a field that was sent
    // empty.
    const std::string* get(const char* key) const
    {
        const auto it = fields.find(key);
        return it == fields.end() ? nullptr : &it->second;
    }
};

std::optional<std::string> optionalText(const std::string& value)
{
    // An empty value and the literal text "null" both clear the column.
    return value.empty() || value == "null" ? std::nullopt : std::optional<std::string>(value);
}

// "2025-06-30 00:00:00.000" or "2025-06-30T..." keeps its date; an empty text clears it.
std::optional<std::string> expiryDate(const std::string& value)
{
    if (value.empty() || value == "null")
        return std::nullopt;
    static const std::regex shape(R"(^\d{4}-\d{2}-\d{2}.*)");
    // The text must begin with YYYY-MM-DD and those ten characters must parse as a date. Only the
    // date is kept, and anything after it is dropped.
    if (!std::regex_match(value, shape) || !parseIso(value.substr(0, 10)))
        throw badRequest("expiryDate must be a date");
    return value.substr(0, 10);
}

// Pairs of form key and column name; the column names here are the only text from this table that
// goes into the SQL.
const char* const kGstFields[][2] = {
    {"GSTRate", "gst_rate"},           {"saleSGST", "sale_sgst"},         {"saleCGST", "sale_cgst"},
    {"saleIGST", "sale_igst"},         {"baseSellingPrice", "base_selling_price"},
    {"purchaseSGST", "purchase_sgst"}, {"purchaseCGST", "purchase_cgst"}, {"purchaseIGST", "purchase_igst"},
    {"basePurchasePrice", "base_purchase_price"}};

Json readProduct(Connection& c, const KavrelServer& server, const httplib::Request& req, const std::string& userId,
                 const std::string& id)
{
    // Deleted products answer 404 just like missing ones.
    auto s = c.prepare(std::string("SELECT ") + kProductColumns +
                       " FROM products WHERE id = ?1 AND user_id = ?2 AND deleted = 0")
                 .with(id, userId);
    if (!s.step())
        throw notFound("Product");
    return productJson(s, server, req);
}

// Writes the form into the product row (a new one when creating). Keys left out keep their values.
void saveProduct(Connection& c, const ProductForm& form, const std::string& userId, const std::string& id,
                 bool creating, const std::optional<std::string>& picture)
{
    std::vector<std::pair<std::string, Json>> sets;
    // Name and selling price: required on create; when sent on update, they must hold a value.
    const auto* name = form.get("name");
    // A name that is sent must not be empty; a name that is left out is an error only when
    // creating.
    if (name ? name->empty() : creating)
        throw badRequest("Product name is required");
    if (name)
        sets.push_back({"name", *name});
    const auto* selling = form.get("sellingPrice");
    const auto price = selling ? realNumberText(*selling, "sellingPrice") : std::nullopt;
    // A selling price that is sent but not a number, or missing on create, is refused.
    if ((selling || creating) && !price)
        throw badRequest("sellingPrice must be a number");
    if (price)
        sets.push_back({"selling_price", *price});
    if (const auto* v = form.get("purchasePrice")) {
        const auto price = wholeNumberText(*v, "purchasePrice");
        // A value that wholeNumberText gives no number for is stored as NULL.
        sets.push_back({"purchase_price", price ? Json(*price) : Json(nullptr)});
    }
    if (const auto* v = form.get("quantity")) {
        const auto q = wholeNumberText(*v, "quantity");
        sets.push_back({"quantity", q ? Json(*q) : Json(nullptr)});
    }
    if (const auto* v = form.get("barCode")) {
        const auto t = optionalText(*v);
        sets.push_back({"bar_code", t ? Json(*t) : Json(nullptr)});
    }
    if (const auto* v = form.get("batchNumber")) {
        const auto t = optionalText(*v);
        sets.push_back({"batch_number", t ? Json(*t) : Json(nullptr)});
    }
    if (const auto* v = form.get("expiryDate")) {
        const auto d = expiryDate(*v);
        sets.push_back({"expiry_date", d ? Json(*d) : Json(nullptr)});
    }
    // GST figures travel only with the switch on; otherwise the stored ones stay.
    const auto* condition = form.get("condition");
    // With the switch on, all nine GST columns are written, and a key left out or sent empty
    // clears its column to NULL.
    if (condition && *condition == "true") {
        for (const auto& [key, column] : kGstFields) {
            const auto* v = form.get(key);
            const auto t = v ? optionalText(*v) : std::nullopt;
            if (t && std::string(key) != "GSTRate")
                realNumberText(*t, key); // figures must be numbers
            // GST figures are stored as the text that was sent, once they have been checked.
            sets.push_back({column, t ? Json(*t) : Json(nullptr)});
        }
    }
    if (picture)
        sets.push_back({"image", *picture});

    const std::string now = isoUtc(nowMs());
    if (creating) {
        // Creating inserts a placeholder row that the UPDATE below fills in. Since name and
        // selling price are required on create, the placeholder values never remain.
        c.prepare("INSERT INTO products(id, user_id, name, selling_price, created_at, updated_at)"
                  " VALUES(?1, ?2, '', 0, ?3, ?3)")
            .with(id, userId, now)
            .run();
    }
    // Column names come from the fixed table above, never from the request.
    std::string sql = "UPDATE products SET updated_at = ?1";
    for (std::size_t i = 0; i < sets.size(); ++i)
        sql += ", " + sets[i].first + " = ?" + std::to_string(i + 4);
    sql += " WHERE id = ?2 AND user_id = ?3";
    auto s = c.prepare(sql);
    s.bind(1, now).bind(2, id).bind(3, userId);
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const Json& v = sets[i].second;
        const int at = int(i + 4);
        // Each value is bound as NULL, integer, real or text according to its Json type.
        if (v.is_null())
            s.bind(at, nullptr);
        else if (v.is_number_integer())
            s.bind(at, v.get<std::int64_t>());
        else if (v.is_number())
            s.bind(at, v.get<double>());
        else
            s.bind(at, v.get<std::string>());
    }
    s.run();
}

// A missing parameter, or one that is not a whole number, gives the fallback; a value below 1
// gives 400; anything above max is capped, so limit=500 becomes 100.
std::int64_t positiveParam(const httplib::Request& req, const char* name, std::int64_t fallback, std::int64_t max)
{
    if (!req.has_param(name))
        return fallback;
    const auto v = wholeNumberText(req.get_param_value(name), name);
    if (!v)
        return fallback;
    if (*v < 1)
        throw badRequest(std::string(name) + " must be 1 or more");
    return std::min(*v, max);
}



} // namespace

void KavrelServer::registerInventoryRoutes()
{
    route("GET", "/inventory/me", [this](const httplib::Request& req, httplib::Response& res, const Session& session) {
        // The caps keep (page - 1) * limit at most 999,999 × 100.
        const std::int64_t page = positiveParam(req, "page", 1, 1000000);
        const std::int64_t limit = positiveParam(req, "limit", 20, 100);
        const std::string keyword = req.has_param("keyword") ? req.get_param_value("keyword") : std::string();
        auto c = db_.acquire();
        std::string body = "{\"inventories\":[";
        // Reserves about 900 bytes of answer text for each product on the page.
        body.reserve(std::size_t(limit) * 900);
        bool first = true;
        auto add = [&](const Statement& row) {
            if (!first)
                body += ',';
            first = false;
            appendProductText(body, row, *this, req);
        };
        if (keyword.empty()) {
            auto s = c->prepare(std::string("SELECT ") + kProductColumns +
                                " FROM products WHERE user_id = ?1 AND deleted = 0 ORDER BY seq DESC LIMIT ?2 OFFSET ?3");
            // Without a keyword, the page is an OFFSET over the shop's live products, newest
            // first.
            s.with(session.userId, limit, (page - 1) * limit);
            while (s.step())
                add(s);
        } else {
            const std::vector<std::int64_t> found = names_.search(*c, session.userId, keyword);
            // The page is cut from the search's seq list. For example, 45 matches with page 3 and
            // limit 20 give from 40 and count 5; a page past the end gives count 0 and an empty
            // list.
            const std::size_t from = std::min(found.size(), std::size_t((page - 1) * limit));
            const std::size_t count = std::min(found.size() - from, std::size_t(limit));
            if (count > 0) {
                // One statement for the page's matches: "seq IN (?2, ?3, ...)".
                std::string sql = std::string("SELECT ") + kProductColumns +
                                  " FROM products WHERE user_id = ?1 AND deleted = 0 AND seq IN (";
                for (std::size_t i = 0; i < count; ++i)
                    sql += (i ? ",?" : "?") + std::to_string(i + 2);
                // Sorting by seq DESC gives back the order the search returned. A product deleted
                // after the list was loaded is dropped by deleted = 0, so such a page can come out
                // short.
                sql += ") ORDER BY seq DESC";
                auto s = c->prepare(sql);
                s.bind(1, session.userId);
                for (std::size_t i = 0; i < count; ++i)
                    s.bind(int(i + 2), found[from + i]);
                while (s.step())
                    add(s);
            }
        }
        // The answer is written by hand; set_content keeps the response's default status.
        body += "],\"page\":" + std::to_string(page) + ",\"limit\":" + std::to_string(limit) + "}";
        res.set_content(std::move(body), "application/json");
    });

    route("GET", R"(/inventory/([^/]+))", [this](const httplib::Request& req, httplib::Response& res, const Session& session) {
        auto c = db_.acquire();
        sendJson(res, 200, {{"inventory", readProduct(*c, *this, req, session.userId, req.matches[1])}});
    });

    route("POST", "/inventory/new", [this](const httplib::Request& req, httplib::Response& res, const Session& session) {
        const ProductForm form(req);
        // The picture is checked and stored before the database is touched.
        const std::optional<std::string> picture =
            form.picture ? std::optional(storePicture(uploadsDir(), *form.picture)) : std::nullopt;
        const std::string id = newId();
        auto c = db_.acquire();
        try {
            Transaction t(*c);
            saveProduct(*c, form, session.userId, id, true, picture);
            t.commit();
            // The cached search list is dropped only after the commit.
            names_.invalidate(session.userId);
        } catch (...) {
            // On any failure, including a failed commit, the newly stored picture is removed and
            // the error is passed on.
            if (picture)
                fs::remove(fs::path(uploadsDir()) / *picture);
            throw;
        }
        sendJson(res, 201, {{"message", "Product created"}, {"inventory", readProduct(*c, *this, req, session.userId, id)}});
    });

    route("PUT", R"(/update/inventory/([^/]+))", [this](const httplib::Request& req, httplib::Response& res, const Session& session) {
        const std::string id = req.matches[1];
        const ProductForm form(req);
        auto c = db_.acquire();
        readProduct(*c, *this, req, session.userId, id); // 404 before anything is stored
        const std::optional<std::string> picture =
            form.picture ? std::optional(storePicture(uploadsDir(), *form.picture)) : std::nullopt;
        std::optional<std::string> oldPicture;
        try {
            Transaction t(*c);
            // The previous picture's name is read within the same transaction that replaces it.
            auto old = c->prepare("SELECT image FROM products WHERE id = ?1").with(id);
            if (old.step())
                oldPicture = old.optText(0);
            saveProduct(*c, form, session.userId, id, false, picture);
            t.commit();
            names_.invalidate(session.userId);
        } catch (...) {
            if (picture)
                fs::remove(fs::path(uploadsDir()) / *picture);
            throw;
        }
        // The old file is removed only after a commit that stored a new picture, and an error
        // removing it is ignored.
        if (picture && oldPicture && !oldPicture->empty()) {
            std::error_code ignored;
            fs::remove(fs::path(uploadsDir()) / *oldPicture, ignored);
        }
        sendJson(res, 200, {{"message", "Product updated"}, {"inventory", readProduct(*c, *this, req, session.userId, id)}});
    });

    // Products stay on the orders that sold them: a deleted product is only hidden.
    route("DELETE", R"(/del/inventory/([^/]+))", [this](const httplib::Request& req, httplib::Response& res, const Session& session) {
        auto c = db_.acquire();
        // deleted = 0 in the WHERE clause makes a second delete of the same product answer 404.
        c->prepare("UPDATE products SET deleted = 1, updated_at = ?3 WHERE id = ?1 AND user_id = ?2 AND deleted = 0")
            .with(std::string(req.matches[1]), session.userId, isoUtc(nowMs()))
            .run();
        if (c->changes() == 0)
            throw notFound("Product");
        names_.invalidate(session.userId);
        sendJson(res, 200, {{"message", "Product deleted"}});
    });

    // Needs no session. The pattern accepts only 32 lowercase hex digits and one of four
    // extensions, so the name has no path separators.
    publicRoute("GET", R"(/uploads/([0-9a-f]{32}\.(png|jpg|gif|webp)))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        std::ifstream in(fs::path(uploadsDir()) / name, std::ios::binary);
        if (!in)
            throw notFound("Picture");
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string ext = req.matches[2];
        // The content type comes from the extension in the name, which storePicture picked from
        // the file's first bytes.
        const char* type = ext == "png" ? "image/png" : ext == "jpg" ? "image/jpeg" : ext == "gif" ? "image/gif" : "image/webp";
        // The picture may be cached for one day, which is 86400 seconds.
        res.set_header("Cache-Control", "public, max-age=86400");
        res.set_content(std::move(bytes), type);
    });
}

} // namespace kavrel::server
