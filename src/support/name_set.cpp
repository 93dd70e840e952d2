#include "support/name_set.h"

#include <cstring>
#include <stdexcept>

namespace support {
namespace {

constexpr std::size_t kBlock = 16 * 1024;

// The tag half of a slot (see slots_).
constexpr std::uint64_t kTagBits = 0xFFFFFFFF00000000ull;

std::uint64_t slotFor(std::size_t index, std::uint64_t hash) noexcept {
    return (hash & kTagBits) | static_cast<std::uint32_t>(index + 1);
}

std::size_t indexIn(std::uint64_t slot) noexcept { return static_cast<std::uint32_t>(slot) - 1; }

}  // namespace

NameSet::NameSet(std::initializer_list<std::string_view> names) {
    reserve(names.size());
    for (std::string_view name : names) insert(name);
}

NameSet::NameSet(const NameSet& other) {
    reserve(other.size());
    for (std::string_view name : other) insert(name);
}

NameSet& NameSet::operator=(const NameSet& other) {
    if (this != &other) *this = NameSet(other);
    return *this;
}

std::string_view NameSet::keep(std::string_view name) {
    if (name.empty()) return {};
    if (name.size() > left_) {
        const std::size_t size = name.size() > kBlock / 4 ? name.size() : kBlock;
        blocks_.push_back(std::make_unique<char[]>(size));
        // A name too large for a block gets one of its own; the current block goes on.
        if (size != kBlock) {
            std::memcpy(blocks_.back().get(), name.data(), name.size());
            return {blocks_.back().get(), name.size()};
        }
        next_ = blocks_.back().get();
        left_ = size;
    }
    char* kept = next_;
    std::memcpy(kept, name.data(), name.size());
    next_ += name.size();
    left_ -= name.size();
    return {kept, name.size()};
}

// The slot that holds `name`, or the free slot where it would go. The table is never
// full: at most three slots in four are taken. Fuller than half, a large table stays
// smaller in the cache, and the tags keep the longer runs of probes cheap: they seldom
// leave the cache line they start in, and a mismatch reads nothing else.
std::size_t NameSet::slotOf(std::string_view name, std::uint64_t hash) const noexcept {
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t tag = hash & kTagBits;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = slots_[slot];
        if (entry == 0) return slot;
        if ((entry & kTagBits) == tag && names_[indexIn(entry)] == name) return slot;
    }
}

void NameSet::rehash(std::size_t slots) {
    slots_.assign(slots, 0);
    const std::size_t mask = slots - 1;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        std::size_t slot = hashes_[i] & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = slotFor(i, hashes_[i]);
    }
}

void NameSet::reserve(std::size_t names) {
    if (names >= UINT32_MAX / 2) throw std::length_error("NameSet::reserve");
    std::size_t slots = 16;
    while (slots * 3 < names * 4 + 3) slots *= 2;
    if (slots > slots_.size()) rehash(slots);
    names_.reserve(names);
    hashes_.reserve(names);
}

std::pair<std::string_view, bool> NameSet::insert(std::string_view name) {
    if ((names_.size() + 1) * 4 > slots_.size() * 3) reserve(names_.size() + 1 > 8 ? (names_.size() + 1) * 2 : 8);
    const std::uint64_t hash = hashName(name);
    const std::size_t slot = slotOf(name, hash);
    if (slots_[slot] != 0) return {names_[indexIn(slots_[slot])], false};
    slots_[slot] = slotFor(names_.size(), hash);
    names_.push_back(keep(name));
    hashes_.push_back(hash);
    return {names_.back(), true};
}

std::size_t NameSet::indexOf(std::string_view name) const noexcept {
    if (names_.empty()) return npos;
    const std::uint64_t entry = slots_[slotOf(name, hashName(name))];
    return entry == 0 ? npos : indexIn(entry);
}

bool operator==(const NameSet& a, const NameSet& b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::string_view name : a) {
        if (!b.contains(name)) return false;
    }
    return true;
}

}  // namespace support
