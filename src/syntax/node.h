// The syntax tree. A node owns its children by value: no parent links, no sharing,
// so passes can change a tree in place and moving a subtree is cheap. Child arrays and
// texts live in the tree arena of the thread that built them (see tree_arena.h), so a
// node is small, moves by copying a few words and needs no destructor.
#pragma once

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
    static Text borrow(std::string_view kept) noexcept { return Text(kept, Borrowed{}); }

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
    Text(std::string_view kept, Borrowed) noexcept : data_(kept.data() ? kept.data() : ""), size_(kept.size()) {}

    const char* data_ = "";
    std::size_t size_ = 0;
};

// The children of a node: an array in the tree arena. It grows like a vector, leaving
// its old array to the arena; moving it leaves the source empty. (A template only so
// that it can be declared before the node type it holds.)
template <typename Element>
class ChildList {
public:
    ChildList() noexcept = default;
    ChildList(ChildList&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    ChildList& operator=(ChildList&& other) noexcept {
        if (this != &other) {
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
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

    void reserve(std::size_t capacity) {
        if (capacity <= capacity_) return;
        if (capacity > UINT32_MAX) throw std::length_error("ChildList::reserve");
        Element* grown = static_cast<Element*>(treeArena().allocate(capacity * sizeof(Element)));
        for (std::uint32_t i = 0; i < size_; ++i) new (grown + i) Element(std::move(data_[i]));
        data_ = grown;
        capacity_ = static_cast<std::uint32_t>(capacity);
    }
    void push_back(Element&& element) {
        if (size_ == capacity_) reserve(capacity_ == 0 ? 1 : std::size_t{capacity_} * 2);
        new (data_ + size_) Element(std::move(element));
        ++size_;
    }
    template <typename... Args>
    Element& emplace_back(Args&&... args) {
        push_back(Element(std::forward<Args>(args)...));
        return back();
    }
    void clear() noexcept { size_ = 0; }
    // Removes the element at `position`; the ones after it move up.
    Element* erase(Element* position) {
        for (Element* next = position + 1; next != end(); ++next) *(next - 1) = std::move(*next);
        --size_;
        return position;
    }

private:
    std::size_t checked(std::size_t i) const {
        if (i >= size_) throw std::out_of_range("ChildList::at");
        return i;
    }

    Element* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
};

struct Node;
using NodeList = ChildList<Node>;

struct Node {
    Text Value;
    NodeList Children;
    int Line = 0;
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

// Indented JSON of a tree: keys Kind, Value (left out when empty), Line, Children
// (left out when there are none).
std::string treeJson(const Node& root);
// The same text handed to `sink` in pieces, for trees whose text is too large to hold.
void writeTreeJson(const Node& root, const std::function<void(std::string_view)>& sink);

}  // namespace compiler
