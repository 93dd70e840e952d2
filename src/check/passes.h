// The whole-program passes that run over every source of a program once it is read,
// in this order: generics are specialised first, then enums are numbered. Both change
// the trees in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "syntax/source.h"

namespace compiler {

void specializeGenerics(std::vector<Source>& sources);
void prepareEnums(std::vector<Source>& sources);

// Both passes with one walk of the trees instead of two: the same trees, tables and
// error as running them in turn.
void specializeGenericsAndPrepareEnums(std::vector<Source>& sources);

// The enum pass in steps, so that another walk can carry it. The enums are gathered
// when it is made; then each top-level statement is rewritten node by node, in
// pre-order, each node after the carrying walk has finished with it. Errors are kept
// rather than thrown, since the carrying walk may still meet one of its own, which
// comes first: finish() reports the one the pass run alone would have met first, or
// fills each source's Enums.
class EnumRewrite {
public:
    explicit EnumRewrite(std::vector<Source>& sources);
    ~EnumRewrite();
    EnumRewrite(const EnumRewrite&) = delete;
    EnumRewrite& operator=(const EnumRewrite&) = delete;

    enum class Step : std::uint8_t {
        Descend,  // the children need the enum work too
        Skip,     // nothing below needs it
        Rewrite,  // an Enum.Variant: call rewrite() once the carrying walk is done below it
    };

    // Whether the statement needs the enum work; it becomes the current one if so.
    bool begin(std::size_t source, std::size_t statement);
    // Whether the current statement still needs the enum work: after its first error
    // it does not.
    bool active() const noexcept { return active_; }
    // Nodes of other kinds need nothing and may be passed over.
    static bool concerns(NodeKind kind) noexcept {
        constexpr auto bit = [](NodeKind k) { return std::uint64_t{1} << static_cast<unsigned>(k); };
        constexpr std::uint64_t kinds = bit(NodeKind::Fn) | bit(NodeKind::For) | bit(NodeKind::Let) |
                                        bit(NodeKind::Const) | bit(NodeKind::Param) | bit(NodeKind::Struct) |
                                        bit(NodeKind::Class) | bit(NodeKind::Enum) | bit(NodeKind::Call) |
                                        bit(NodeKind::Member);
        return (kinds & bit(kind)) != 0;
    }
    Step at(const Node& node, bool topLevel);
    void rewrite(Node& member);
    // The whole statement, when no other walk carries it.
    void walk(std::size_t source, std::size_t statement);
    void finish();

private:
    struct State;
    Step fail(const Node& node, std::string_view message);
    void walk(Node& node, bool topLevel);

    std::unique_ptr<State> state_;
    bool active_ = false;
};

}  // namespace compiler
