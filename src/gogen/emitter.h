// The state of one translation and the node-by-node rewrite into Go text. Every rule
// appends to one output string; a violation throws and no partial text survives.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gogen/std_members.h"
#include "gogen/translate.h"

namespace compiler {

class emitter {
public:
    emitter(const ModuleExports& exports, const NameSet& records,
            const NameSet& members, const std::string& path, const std::string& module,
            const EnumTable& enums);

    // The whole unformatted Go file for `tree`, whose header lines imported `imports`.
    std::string translate(const std::vector<std::string>& imports, const Node& tree);

    // Appends the Go text of `node`.
    void gen(const Node& node);

private:
    // File-level steps (translate.cpp).
    std::vector<std::string> registerImports(const std::vector<std::string>& imports);
    struct FunctionSummary {
        bool any = false;
        bool hasMain = false;
    };
    FunctionSummary checkFunctions(const Node& tree) const;
    std::string assemble(std::vector<std::string>& importLines) const;

    // Statements and expressions (go_emitter.cpp).
    void genJoined(const NodeList& nodes, std::size_t from, std::size_t to, std::string_view separator);
    void genName(const std::string& name);
    void genLet(const Node& node);
    void genCall(const Node& node);
    void genMember(const Node& node);

    // Functions and records (go_declarations.cpp).
    void genFunction(const Node& node, std::string_view receiver);
    void genRecord(const Node& node);
    void genField(const Node& node);

    // Types, typed declarations and list literals (go_types.cpp).
    void genType(const Node& node);
    void genTypedDeclaration(const Node& node);
    void genArrayDeclaration(const Node& node, const std::string& type, const Node& list);
    void genList(const Node& node);

    // Interpolated strings (interpolation.cpp).
    void genInterpolation(const Node& node);

    // The Go text of `node` as a separate string (for short texts such as types).
    std::string textOf(const Node& node);

    [[noreturn]] void fail(const Node& at, std::string_view message) const;

    const ModuleExports& exports_;
    const std::map<std::string, std::string>* ownExports_;  // null when the module exports nothing
    const NameSet& records_;
    const NameSet& members_;
    const std::string& path_;
    const std::string& module_;
    const EnumTable& enums_;
    std::map<std::string, const MemberTable*, std::less<>> imports_;  // alias -> its members
    std::string suffix_;
    bool needsFmt_ = false;
    bool needsAssert_ = false;
    bool needsParallel_ = false;
    std::string out_;
};

// Appends a velora string token (quotes and escapes as written) as a Go string literal
// holding the same bytes.
void appendGoStringToken(std::string& out, std::string_view token);

// Appends `name` with its first character upper-cased (Unicode simple mapping).
void appendUpperFirst(std::string& out, std::string_view name);

}  // namespace compiler
