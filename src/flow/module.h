// The flow module: velora's experimental second intermediate form ("IR2"). A program
// is records, enums and functions; a function is basic blocks over numbered, typed
// variable slots, each block a list of instructions closed by one terminator. The
// lowering builds it, Verify checks it, Optimize rewrites it and the emitters print it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace flow {

// A list that remembers whether it was ever made: its JSON form is null when nothing
// was ever added to it and [] when it exists with no elements.
template <typename T>
class List {
public:
    List() = default;
    List(std::initializer_list<T> items) : items_(items), made_(true) {}
    explicit List(std::vector<T> items) : items_(std::move(items)), made_(true) {}

    // An existing list with no elements (JSON []).
    static List empty() {
        List list;
        list.made_ = true;
        return list;
    }

    bool made() const noexcept { return made_; }
    void push_back(T item) {
        items_.push_back(std::move(item));
        made_ = true;
    }
    std::size_t size() const noexcept { return items_.size(); }
    bool isEmpty() const noexcept { return items_.empty(); }
    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    auto begin() noexcept { return items_.begin(); }
    auto end() noexcept { return items_.end(); }
    auto begin() const noexcept { return items_.begin(); }
    auto end() const noexcept { return items_.end(); }
    T& back() { return items_.back(); }
    // Keeps the elements for which `keep` holds, in order; the list stays made.
    template <typename Keep>
    void keepIf(Keep keep) {
        std::vector<T> kept;
        for (T& item : items_) {
            if (keep(item)) kept.push_back(std::move(item));
        }
        items_ = std::move(kept);
    }

    friend bool operator==(const List& a, const List& b) { return a.made_ == b.made_ && a.items_ == b.items_; }

private:
    std::vector<T> items_;
    bool made_ = false;
};

// Types are written in the notation of the module: "int", "float", "bool", "string",
// "map", "any", "[]S", "[N]S", "record:name", "enum:name", and "void" for results.
using Type = std::string;

struct Instr {
    std::string Op;
    std::int64_t Dest = 0;  // the slot that receives the result; 0: none
    List<std::int64_t> Args;
    std::string Text;       // literal, callee, field name or enum member number
    std::int64_t Line = 0;  // informative only

    friend bool operator==(const Instr&, const Instr&) = default;
};

struct Term {
    std::string Op;  // "ret", "jump" or "branch"
    List<std::int64_t> Args;
    List<std::int64_t> Targets;
    std::int64_t Line = 0;

    friend bool operator==(const Term&, const Term&) = default;
};

struct Block {
    std::int64_t ID = 0;  // equals the block's index
    List<Instr> Code;
    Term End;

    friend bool operator==(const Block&, const Block&) = default;
};

struct Slot {
    Type SlotType;     // JSON key "Type"
    std::string Name;  // informative only; JSON omitted when empty

    friend bool operator==(const Slot&, const Slot&) = default;
};

struct Function {
    std::string Name;
    std::int64_t Params = 0;  // slots 1 to Params are the parameters
    Type Return;
    List<Slot> Slots;
    List<Block> Blocks;

    friend bool operator==(const Function&, const Function&) = default;
};

struct Field {
    std::string Name;
    Type FieldType;  // JSON key "Type"

    friend bool operator==(const Field&, const Field&) = default;
};

struct Record {
    Type Name;  // "record:" + name
    List<Field> Fields;

    friend bool operator==(const Record&, const Record&) = default;
};

struct Enum {
    Type Name;  // "enum:" + name
    List<std::string> Members;

    friend bool operator==(const Enum&, const Enum&) = default;
};

struct Module {
    List<Enum> Enums;
    List<Record> Records;
    std::int64_t Version = 0;  // must be 2
    List<Function> Functions;

    friend bool operator==(const Module&, const Module&) = default;
};

}  // namespace flow
