// A set of names for the symbol tables of modules: looked up by string_view without
// building a string, hashed with hashName, its names kept in blocks of its own so that
// a lookup compares a few words instead of following a node per name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "support/name_hash.h"

namespace support {

class NameSet {
public:
    NameSet() = default;
    NameSet(std::initializer_list<std::string_view> names);
    NameSet(const NameSet& other);
    NameSet& operator=(const NameSet& other);
    NameSet(NameSet&&) noexcept = default;
    NameSet& operator=(NameSet&&) noexcept = default;

    // Adds `name`; the bool is false when it was there already.
    std::pair<std::string_view, bool> insert(std::string_view name);
    std::pair<std::string_view, bool> emplace(std::string_view name) { return insert(name); }

    bool contains(std::string_view name) const noexcept { return indexOf(name) != npos; }
    // The position of `name` in the order of adding, npos when it is not in the set.
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t indexOf(std::string_view name) const noexcept;
    std::size_t count(std::string_view name) const noexcept { return contains(name) ? 1 : 0; }
    void reserve(std::size_t names);
    // Asks the processor for the slot where `name` starts its search. A loop over many
    // names calls it a few names ahead: in a table larger than the cache each insert or
    // lookup otherwise waits for memory.
    void prefetch(std::string_view name) const noexcept {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hashName(name) & (slots_.size() - 1)]);
    }

    std::size_t size() const noexcept { return names_.size(); }
    bool empty() const noexcept { return names_.empty(); }
    // The names in the order they were added.
    auto begin() const noexcept { return names_.begin(); }
    auto end() const noexcept { return names_.end(); }

    // Equal when they hold the same names, in any order.
    friend bool operator==(const NameSet& a, const NameSet& b) noexcept;

private:
    std::string_view keep(std::string_view name);
    void rehash(std::size_t slots);
    std::size_t slotOf(std::string_view name, std::uint64_t hash) const noexcept;

    std::vector<std::string_view> names_;
    std::vector<std::uint64_t> hashes_;  // of names_, by the same index
    // 1 + index into names_ in the low half, 0 for a free slot; the upper half of the
    // name's hash in the high half, so that most mismatches end at the slot itself
    // instead of reading the hash and the name elsewhere in memory.
    std::vector<std::uint64_t> slots_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

}  // namespace support
