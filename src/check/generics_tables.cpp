/*
 * Implements the (module, name) table as linear probing over a power-of-two array of slots, each
 * holding an index into a separate entry list and the upper half of the mixed hash. The table
 * grows so that at most half its slots are used, and grow rebuilds the slots from each entry's
 * stored hash without hashing names again. The other helpers number modules, build the type and
 * signature keys that interface checks compare as text, and throw the pass's errors.
 */
#include "check/generics_tables.h"

#include <algorithm>
#include <cstring>

#include "support/error.h"
#include "support/name_hash.h"

namespace compiler::generics {

std::uint64_t Declarations::hashName(std::string_view name) noexcept { return support::hashName(name); }

void Declarations::reserve(std::size_t count) {
    entries_.reserve(count);
    std::size_t slots = 16;
    while (slots < count * 2) slots *= 2;
    if (slots > slots_.size()) grow(slots);
}

Declaration* Declarations::find(std::uint32_t module, std::string_view name, std::uint64_t hash) noexcept {
    if (slots_.empty()) return nullptr;
    const std::uint64_t h = mixed(module, hash);
    const std::uint32_t tag = static_cast<std::uint32_t>(h >> 32);
    const std::size_t mask = slots_.size() - 1;
    // The loop always ends on an empty slot, because at grows the table before it is more than
    // half full.
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        const Slot slot = slots_[i];
        if (slot.entry == kNone) return nullptr;
        Declaration& entry = entries_[slot.entry];
        if (slot.tag == tag && entry.module == module && entry.name == name) return &entry;
    }
}

Declaration& Declarations::at(std::uint32_t module, std::string_view name, std::uint64_t hash) {
    // Grows before inserting: 8 entries in 16 slots gives (8+1)*2 = 18 > 16, so 32 slots.
    if ((entries_.size() + 1) * 2 > slots_.size()) grow(std::max<std::size_t>(16, slots_.size() * 2));
    const std::uint64_t h = mixed(module, hash);
    const std::uint32_t tag = static_cast<std::uint32_t>(h >> 32);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = h & mask;
    for (; slots_[i].entry != kNone; i = (i + 1) & mask) {
        Declaration& entry = entries_[slots_[i].entry];
        if (slots_[i].tag == tag && entry.module == module && entry.name == name) return entry;
    }
    // The key was not found, so the first empty slot of the probe takes the new entry; the stored
    // name is only a view.
    slots_[i] = {static_cast<std::uint32_t>(entries_.size()), tag};
    Declaration& entry = entries_.emplace_back();
    entry.name = name;
    entry.hash = hash;
    entry.module = module;
    return entry;
}

void Declarations::grow(std::size_t slots) {
    slots_.assign(slots, Slot{});
    const std::size_t mask = slots - 1;
    for (std::uint32_t e = 0; e < entries_.size(); ++e) {
        const std::uint64_t h = mixed(entries_[e].module, entries_[e].hash);
        std::size_t i = h & mask;
        while (slots_[i].entry != kNone) i = (i + 1) & mask;
        slots_[i] = {e, static_cast<std::uint32_t>(h >> 32)};
    }
}

void numberModules(const std::vector<Source>& sources, Tables& tables) {
    // Few modules: a list searched from its end finds runs of one module at once.
    std::vector<std::string_view> modules;
    tables.moduleOf.clear();
    for (const Source& source : sources) {
        std::size_t number = modules.size();
        while (number > 0 && modules[number - 1] != source.Module) --number;
        if (number == 0) {
            modules.push_back(source.Module);
            number = modules.size();
        }
        tables.moduleOf.push_back(static_cast<std::uint32_t>(number - 1));
    }
}

bool isGenericFunction(const Node& statement) {
    return statement.Kind == NodeKind::Fn && !statement.Children.empty() &&
           statement.Children.front().Kind == NodeKind::Generic;
}

bool isScalarTypeName(std::string_view name) {
    return name == "int" || name == "float" || name == "bool" || name == "string";
}

std::string typeKey(const Node& type) {
    // A float64 type is written as float, so an interface signature using float64 matches a record
    // method using float.
    std::string key = type.Value == "float64" ? std::string("float") : type.Value.str();
    for (const Node& child : type.Children) {
        key += '[';
        key += typeKey(child);
        key += ']';
    }
    return key;
}

std::string signatureKey(const Node& signatureOrMethod) {
    std::string key;
    for (const Node& child : signatureOrMethod.Children) {
        if (child.Kind != NodeKind::Param && child.Kind != NodeKind::Result) continue;
        if (!key.empty()) key += ',';
        key += kindName(child.Kind);
        key += ':';
        if (!child.Children.empty()) key += typeKey(child.Children.front());
    }
    return key;
}

std::string methodEntry(std::string_view name, std::string_view signature) {
    // The entry leaves the parenthesis open and holds only the signature key, so a method area
    // with that key is stored as "area(" followed by the key.
    std::string entry(name);
    entry += '(';
    entry += signature;
    return entry;
}

void fail(const Source& source, int line, std::string_view message) {
    std::string text = source.Path;
    text += ':';
    text += std::to_string(line);
    text += ": E003 generic: ";
    text += message;
    throw support::Error(text);
}

}  // namespace compiler::generics
