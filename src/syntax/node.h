// The syntax tree. A node owns its children by value: no parent links, no sharing,
// so passes can change a tree in place and moving a subtree is cheap. Child arrays and
// texts live in the tree arena of the thread that built them (see tree_arena.h), so a
// node is small, moves by copying a few words and needs no destructor.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <ostream>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "syntax/tree_arena.h"

namespace compiler {

enum class NodeKind : std::uint8_t {
    Program, Block, Fn, Method, Generic, Constraint, Param, Result, Let, Const, If, For, While,
    Return, Break, Continue, Assign, Expr, Struct, Class, Field, Enum, Variant, Interface,
    Signature, Type, Literal, Name, Interpolation, List, Map, Pair, Unary, Member, Call, Index,
    Binary,
    // Kinds added by the checking passes.
    EnumValue,
};

// The kind's name as the JSON form and the messages write it ("program", "fn", ...).
std::string_view kindName(NodeKind kind) noexcept;

// A node's text: an unchangeable string kept by the tree arena. It reads like a
// std::string_view; assigning a string copies it into the current arena.
class Text {
public:
    Text() noexcept = default;
    Text(std::string_view text) : Text(treeArena().copy(text), Borrowed{}) {}  // NOLINT: implicit on purpose
    Text(const char* text) : Text(std::string_view(text)) {}                      // NOLINT
    Text(const std::string& text) : Text(std::string_view(text)) {}               // NOLINT

    // A text that already lives as long as the tree, such as a slice of the source
    // text the parser copied into the arena: no second copy.
    static Text borrow(std::string_view kept) { return Text(kept, Borrowed{}); }

    operator std::string_view() const noexcept { return {data_, size_}; }  // NOLINT
    std::string_view view() const noexcept { return {data_, size_}; }
    std::string str() const { return std::string(data_, size_); }

    const char* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    char operator[](std::size_t i) const noexcept { return data_[i]; }
    char front() const noexcept { return data_[0]; }
    char back() const noexcept { return data_[size_ - 1]; }
    const char* begin() const noexcept { return data_; }
    const char* end() const noexcept { return data_ + size_; }
    std::string_view substr(std::size_t pos, std::size_t n = std::string_view::npos) const {
        return view().substr(pos, n);
    }
    std::size_t find(std::string_view s, std::size_t pos = 0) const noexcept { return view().find(s, pos); }
    std::size_t find(char c, std::size_t pos = 0) const noexcept { return view().find(c, pos); }
    std::size_t rfind(std::string_view s, std::size_t pos = std::string_view::npos) const noexcept {
        return view().rfind(s, pos);
    }

    friend bool operator==(const Text& a, const Text& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const Text& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const Text& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const Text& a, const char* b) noexcept { return a.view() == b; }
    friend auto operator<=>(const Text& a, const Text& b) noexcept { return a.view() <=> b.view(); }

    friend std::string operator+(const Text& a, std::string_view b) { return a.str().append(b); }
    friend std::string operator+(const Text& a, const char* b) { return a.str().append(b); }
    friend std::string operator+(const Text& a, const std::string& b) { return a.str().append(b); }
    friend std::string operator+(std::string a, const Text& b) { return a.append(b.view()); }
    friend std::string operator+(const char* a, const Text& b) { return std::string(a).append(b.view()); }

    friend std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.view(); }

private:
    struct Borrowed {};
    Text(std::string_view kept, Borrowed) : data_(kept.data() ? kept.data() : ""), size_(checkedSize(kept.size())) {}
    static std::uint32_t checkedSize(std::size_t size) {
        if (size > UINT32_MAX) throw std::length_error("Text: 4 GiB or more");
        return static_cast<std::uint32_t>(size);
    }

    // 32 bits of size leave room in a node for the line (sources are under 4 GiB).
    const char* data_ = "";
    std::uint32_t size_ = 0;
};

// The children of a node: an array in the tree arena. It grows like a vector, leaving
// its old array to the arena; moving it leaves the source empty. (A template only so
// that it can be declared before the node type it holds.) Arrays the parser fills are
// exactly as long as their contents; arrays grown one element at a time have a power
// of two for capacity, which a byte records, so that the list takes 13 bytes and a
// node keeps its line and kind in what is left of 32.
template <typename Element>
class ChildList {
public:
    ChildList() noexcept = default;
    ChildList(ChildList&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          shift_(std::exchange(other.shift_, 0)) {}
    ChildList& operator=(ChildList&& other) noexcept {
        if (this != &other) {
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            shift_ = std::exchange(other.shift_, 0);
        }
        return *this;
    }
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    Element* begin() noexcept { return data_; }
    Element* end() noexcept { return data_ + size_; }
    const Element* begin() const noexcept { return data_; }
    const Element* end() const noexcept { return data_ + size_; }
    Element& operator[](std::size_t i) noexcept { return data_[i]; }
    const Element& operator[](std::size_t i) const noexcept { return data_[i]; }
    Element& at(std::size_t i) { return data_[checked(i)]; }
    const Element& at(std::size_t i) const { return data_[checked(i)]; }
    Element& front() noexcept { return data_[0]; }
    const Element& front() const noexcept { return data_[0]; }
    Element& back() noexcept { return data_[size_ - 1]; }
    const Element& back() const noexcept { return data_[size_ - 1]; }

    // Room for at least `capacity` elements, rounded up to a power of two.
    void reserve(std::size_t capacity) {
        if (capacity <= this->capacity()) return;
        if (capacity > (std::size_t{1} << 31)) throw std::length_error("ChildList::reserve");
        const std::size_t rounded = std::bit_ceil(capacity);
        moveTo(static_cast<Element*>(treeArena().allocate(rounded * sizeof(Element))));
        shift_ = static_cast<std::uint8_t>(std::countr_zero(rounded) + 1);
    }
    // Replaces the contents with `count` elements made by `make(i)`, in an array of
    // exactly that length.
    template <typename Make>
    void fill(std::size_t count, Make&& make) {
        if (count > UINT32_MAX) throw std::length_error("ChildList::fill");
        data_ = count == 0 ? nullptr : static_cast<Element*>(treeArena().allocate(count * sizeof(Element)));
        size_ = 0;
        shift_ = 0;
        for (std::size_t i = 0; i < count; ++i) {
            new (data_ + i) Element(make(i));
            ++size_;
        }
    }
    void push_back(Element&& element) {
        if (size_ == capacity()) reserve(std::size_t{size_} + 1);
        new (data_ + size_) Element(std::move(element));
        ++size_;
    }
    template <typename... Args>
    Element& emplace_back(Args&&... args) {
        push_back(Element(std::forward<Args>(args)...));
        return back();
    }
    // Empties the list; its array stays with the arena.
    void clear() noexcept { *this = ChildList(); }
    // Removes the element at `position`; the ones after it move up.
    Element* erase(Element* position) {
        for (Element* next = position + 1; next != end(); ++next) *(next - 1) = std::move(*next);
        --size_;
        return position;
    }

private:
    std::size_t capacity() const noexcept { return shift_ == 0 ? size_ : std::size_t{1} << (shift_ - 1); }
    void moveTo(Element* grown) {
        for (std::uint32_t i = 0; i < size_; ++i) new (grown + i) Element(std::move(data_[i]));
        data_ = grown;
    }
    std::size_t checked(std::size_t i) const {
        if (i >= size_) throw std::out_of_range("ChildList::at");
        return i;
    }

    Element* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint8_t shift_ = 0;  // 0: as long as size_; else capacity 1 << (shift_ - 1)
};

struct Node;
using NodeList = ChildList<Node>;

// The members overlap the padding of the one before (no_unique_address), which
// makes a node 32 bytes: two to a cache line.
struct Node {
    [[no_unique_address]] Text Value;
    int Line = 0;
    [[no_unique_address]] NodeList Children;
    NodeKind Kind = NodeKind::Program;

    Node() noexcept = default;
    Node(NodeKind kind, Text value, int line) noexcept : Value(value), Line(line), Kind(kind) {}
    Node(Node&&) noexcept = default;
    Node& operator=(Node&&) noexcept = default;
    // Copies are deep and explicit: see clone().
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // A deep copy in the current arena (texts are shared: they never change).
    Node clone() const;
};

static_assert(sizeof(Node) == 32, "a node is meant to fill half a cache line");

// A top-level statement's declared name: its Value without a leading "pub ".
inline std::string_view declaredName(const Node& statement) noexcept {
    std::string_view name = statement.Value;
    if (name.starts_with("pub ")) name.remove_prefix(4);
    return name;
}

// Indented JSON of a tree: keys Kind, Value (left out when empty), Line, Children
// (left out when there are none).
std::string treeJson(const Node& root);
// The same text handed to `sink` in pieces, for trees whose text is too large to hold.
void writeTreeJson(const Node& root, const std::function<void(std::string_view)>& sink);

}  // namespace compiler
