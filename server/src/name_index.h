#pragma once

#include "sqlite.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kavrel::server {

// Every shop's product names in memory, for keyword search without reading the table: a scan
// of a few hundred kilobytes beats any index for the substring search the list needs.
// Loaded per shop on its first search; dropped whenever the shop's products change.
class NameIndex {
public:
    // Sequence numbers of the shop's products, newest first, whose name holds `keyword` in any
    // (ASCII) case or whose bar code equals it.
    std::vector<std::int64_t> search(Connection& c, const std::string& userId, const std::string& keyword);
    void invalidate(const std::string& userId);

private:
    // One shop's products, newest first: all names lower-cased in one buffer, each ended by a
    // separator, so that a search is one pass over contiguous memory.
    struct List {
        std::string names;
        std::vector<std::uint32_t> starts; // where each name begins in `names`
        std::vector<std::int64_t> seqs;
        std::unordered_multimap<std::string, std::size_t> barCodes; // bar code -> position
    };

    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const List>> shops_;
    // Bumped by every change, so a load that raced with a change is not kept.
    std::unordered_map<std::string, std::uint64_t> generation_;
};

} // namespace kavrel::server
