/*
 * Keeps each shop's product names and bar codes in memory and answers keyword searches from that
 * copy. On a cache miss, search loads the shop's list from the products table and caches it as an
 * immutable shared List, so a search already holding a list can keep using it after invalidate
 * drops it. The mutex guards only the two maps; loading and scanning run without it. invalidate
 * must follow every committed change to a shop's products, and the generation count stops a load
 * that overlapped such a change from being cached.
 */
#include "name_index.h"

#include <algorithm>
#include <cstring>

namespace kavrel::server {

namespace {

// Ends each name in the buffer; a needle holding this byte is refused, so no match can span two
// names.
constexpr char kSeparator = '\x1f';

// Lower-cases ASCII letters only; every other byte, UTF-8 sequences included, is copied as is, so
// non-ASCII letters match only in the same case.
std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& ch : out) {
        if (ch >= 'A' && ch <= 'Z')
            ch = char(ch - 'A' + 'a');
    }
    return out;
}

} // namespace

void NameIndex::invalidate(const std::string& userId)
{
    std::lock_guard lock(mutex_);
    shops_.erase(userId);
    ++generation_[userId];
}

std::vector<std::int64_t> NameIndex::search(Connection& c, const std::string& userId, const std::string& keyword)
{
    std::shared_ptr<const List> list;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (auto it = shops_.find(userId); it != shops_.end())
            list = it->second;
        // Read under the same lock as the cache lookup; operator[] creates a zero entry for a shop
        // that was never invalidated.
        generation = generation_[userId];
    }
    if (!list) {
        auto loaded = std::make_shared<List>();
        auto s = c.prepare("SELECT seq, name, bar_code FROM products WHERE user_id = ?1 AND deleted = 0 ORDER BY seq DESC")
                     .with(userId);
        while (s.step()) {
            // Positions follow the query's seq DESC order, so a smaller position means a newer
            // product.
            loaded->starts.push_back(std::uint32_t(loaded->names.size()));
            loaded->names += lower(s.view(1));
            loaded->names += kSeparator;
            loaded->seqs.push_back(s.integer(0));
            if (!s.isNull(2))
                loaded->barCodes.emplace(s.text(2), loaded->seqs.size() - 1);
        }
        list = loaded;
        std::lock_guard lock(mutex_);
        // Cached only if no invalidate ran since the generation was read; otherwise the loaded
        // list still answers this call but is not kept.
        if (generation_[userId] == generation)
            shops_[userId] = list;
    }

    std::vector<std::size_t> hits;
    const std::string needle = lower(keyword);
    if (!needle.empty() && needle.find(kSeparator) == std::string::npos) {
        // glibc's memmem (two-way matching) rather than a first-letter scan: names share letters.
        auto find = [&](std::size_t from) -> std::size_t {
            const char* base = list->names.data();
            const void* hit = ::memmem(base + from, list->names.size() - from, needle.data(), needle.size());
            return hit ? std::size_t(static_cast<const char*>(hit) - base) : std::string::npos;
        };
        std::size_t at = find(0);
        while (at != std::string::npos) {
            // The name holding this hit; the search goes on from the next name.
            const auto next = std::upper_bound(list->starts.begin(), list->starts.end(), std::uint32_t(at));
            // upper_bound gives the first name that starts after the hit, and the one before it
            // holds the hit. For example, with names "milk|bread|" and starts {0, 5}, a hit at 6
            // makes upper_bound return end, which gives position 1.
            hits.push_back(std::size_t(next - list->starts.begin()) - 1);
            if (next == list->starts.end())
                break;
            at = find(*next);
        }
    }
    // Bar codes must equal the keyword exactly as sent; unlike names, they are not lower-cased.
    const auto [first, last] = list->barCodes.equal_range(keyword);
    for (auto it = first; it != last; ++it)
        hits.push_back(it->second);
    // Ascending positions put the newest product first; unique drops a product that both its name
    // and its bar code matched.
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    std::vector<std::int64_t> found;
    found.reserve(hits.size());
    for (std::size_t i : hits)
        found.push_back(list->seqs[i]);
    return found;
}

} // namespace kavrel::server
