// Lowering of an entry file into the linear IR. Only a narrow subset is accepted:
// functions whose parameters and results are int, bool or string, holding let/const
// bindings, print calls and returns over literals, names and + - * ==. Anything
// else fails with "IR experimental: ..." naming the node.
#include <map>

#include "ir/ir.h"
#include "support/error.h"
#include "support/text.h"
#include "syntax/node.h"
#include "syntax/source.h"

namespace compiler {
namespace {

// Thrown inside the lowering of one function; lowerFunction turns it into its error.
struct Unsupported {
    // The complete error text, already prefixed, returned unchanged by lowerFunction.
    std::string message;
};

[[noreturn]] void unsupported(const Node& node) {
    throw Unsupported{"IR experimental: linha " + std::to_string(node.Line) + ": " +
                      std::string(kindName(node.Kind)) + " " + node.Value.str() +
                      " não suportado ou inválido"};
}

// The IR type of a source type node, or an empty text when it has none.
ir::Type irType(const Node& type) {
    // Only the node's Value is compared, so any other type name yields the empty text, which every
    // caller treats as unsupported.
    if (type.Value == "int") return "i64";
    if (type.Value == "bool") return "bool";
    if (type.Value == "string") return "string";
    return {};
}

// One instance lowers one function: value IDs and bound names start afresh, and a name stays bound
// through the rest of the body.
class FunctionLowering {
public:
    ir::Function lower(const Node& fn) {
        // The body must be the last child; every child before it is taken as a signature part.
        if (fn.Children.empty() || fn.Children.back().Kind != NodeKind::Block) unsupported(fn);
        // A leading "pub " is dropped, so "pub main" becomes "main".
        function_.Name = support::hasPrefix(fn.Value, "pub ") ? fn.Value.substr(4) : fn.Value.view();
        function_.Return = "void";
        for (std::size_t i = 0; i + 1 < fn.Children.size(); ++i) signaturePart(fn.Children[i]);
        for (const Node& statement : fn.Children.back().Children) lowerStatement(statement);
        const auto& instructions = function_.Instructions;
        // Only a void function gets an implicit ret, at the fn's line, when its last instruction
        // is not one. A function with a result and no final return is left for Verify to report as
        // "missing return".
        if (function_.Return == "void" && (instructions.empty() || instructions.back().Op != "ret")) {
            add("ret", std::nullopt, {}, {}, fn.Line);
        }
        return std::move(function_);
    }

private:
    // A parameter or the result. A type parameter is refused even with a constraint:
    // it is neither, and its constraint names no value type.
    void signaturePart(const Node& part) {
        if ((part.Kind != NodeKind::Param && part.Kind != NodeKind::Result) || part.Children.empty()) {
            unsupported(part);
        }
        ir::Type type = irType(part.Children.front());
        if (type.empty()) unsupported(part);
        // Each Result part overwrites Return, so with several the last one wins.
        if (part.Kind == NodeKind::Result) {
            function_.Return = std::move(type);
            return;
        }
        const std::string name = part.Value.str();
        // A repeated parameter name is refused before it gets an ID.
        if (names_.contains(name)) unsupported(part);
        // Parameters take the first IDs in order: parameters a and b get 1 and 2.
        const ir::Value param = newValue(std::move(type), name);
        names_.emplace(name, param);
        function_.Params.push_back(param);
    }

    void lowerStatement(const Node& statement) {
        switch (statement.Kind) {
            case NodeKind::Let:
            case NodeKind::Const: {
                const std::string name = statement.Value.str();
                // Let and Const are lowered alike and emit nothing of their own; the name is bound
                // to the expression's value. Rebinding any name, a parameter included, is refused.
                if (names_.contains(name) || statement.Children.empty()) unsupported(statement);
                const ir::Value value = lowerExpression(statement.Children.back());
                // With more than one child, the first is the declared type. An unknown one gives
                // an empty type, which never equals a lowered value's type, so it fails here too.
                if (statement.Children.size() > 1 && irType(statement.Children.front()) != value.ValueType) {
                    unsupported(statement);
                }
                names_.emplace(name, value);
                return;
            }
            case NodeKind::Expr: {
                if (statement.Children.size() != 1 || !isPrintCall(statement.Children.front())) {
                    unsupported(statement);
                }
                const Node& call = statement.Children.front();
                std::vector<std::int64_t> args;
                // Child 0 is the callee name. Arguments are lowered left to right, so their
                // instructions come before the print.
                for (std::size_t i = 1; i < call.Children.size(); ++i) {
                    args.push_back(lowerExpression(call.Children[i]).ID);
                }
                add("print", std::nullopt, std::move(args), {}, statement.Line);
                return;
            }
            case NodeKind::Return: {
                std::vector<std::int64_t> args;
                // Only the first child is lowered; its type against Return is checked by Verify.
                if (!statement.Children.empty()) args.push_back(lowerExpression(statement.Children.front()).ID);
                add("ret", std::nullopt, std::move(args), {}, statement.Line);
                return;
            }
            default: unsupported(statement);
        }
    }

    static bool isPrintCall(const Node& node) {
        return node.Kind == NodeKind::Call && !node.Children.empty() &&
               node.Children.front().Kind == NodeKind::Name && node.Children.front().Value == "print";
    }

    // The value an expression gives. Operand types are left to Verify.
    ir::Value lowerExpression(const Node& node) {
        switch (node.Kind) {
            case NodeKind::Literal: {
                // Each literal emits its own const, even when the same text appears twice.
                ir::Type type = literalType(node);
                const ir::Value value = newValue(std::move(type));
                add("const", value, {}, node.Value.str(), node.Line);
                return value;
            }
            case NodeKind::Name: {
                // A name adds no instruction and reuses the bound value's ID.
                const auto bound = names_.find(node.Value.view());
                if (bound == names_.end()) unsupported(node);
                return bound->second;
            }
            case NodeKind::Binary: {
                // The operator is checked before the operands are lowered, so an unknown operator
                // is reported at the Binary node itself.
                const std::string op = binaryOp(node);
                // The left side is lowered first, so its instructions and IDs come first. Example:
                // in a + 1 with a as ID 1, the const gets 2 and the add gets 3.
                const ir::Value left = lowerExpression(node.Children[0]);
                const ir::Value right = lowerExpression(node.Children[1]);
                const ir::Value result = newValue(op == "eq" ? "bool" : "i64");
                add(op, result, {left.ID, right.ID}, {}, node.Line);
                return result;
            }
            default: unsupported(node);
        }
    }

    static ir::Type literalType(const Node& literal) {
        // Only a double-quoted text is a string here; raw and single-quoted texts fall through to
        // the integer test and are refused.
        if (!literal.Value.empty() && literal.Value.front() == '"') return "string";
        if (literal.Value == "true" || literal.Value == "false") return "bool";
        // Floats, and integers in other bases or with underscores, are not accepted.
        if (!ir::literal("i64", literal.Value.str())) unsupported(literal);
        return "i64";
    }

    static std::string binaryOp(const Node& binary) {
        // A Binary node without exactly two children is refused like an unknown operator.
        if (binary.Children.size() == 2) {
            if (binary.Value == "+") return "add";
            if (binary.Value == "-") return "sub";
            if (binary.Value == "*") return "mul";
            if (binary.Value == "==") return "eq";
        }
        unsupported(binary);
    }

    ir::Value newValue(ir::Type type, std::string name = {}) {
        // The pre-increment makes the first ID 1, which Verify's rule of IDs of at least 1 needs.
        return ir::Value{++lastID_, std::move(type), std::move(name)};
    }

    void add(std::string op, std::optional<ir::Value> result, std::vector<std::int64_t> args, std::string literal,
             int line) {
        function_.Instructions.push_back(
            ir::Instruction{std::move(op), std::move(result), std::move(args), std::move(literal), line});
    }

    ir::Function function_;
    std::int64_t lastID_ = 0;
    // The transparent comparator lets lookups take the string view without building a string.
    std::map<std::string, ir::Value, std::less<>> names_;  // parameters and bindings
};

}  // namespace

std::pair<ir::Function, std::string> lowerFunction(const Node& node) {
    try {
        return {FunctionLowering().lower(node), ""};
    } catch (Unsupported& failure) {
        // On failure the function is empty and only the message carries information.
        return {ir::Function{}, std::move(failure.message)};
    }
}

std::pair<ir::Module, std::string> LowerIR(const std::string& path) {
    ir::Module module;
    Source source;
    try {
        // The file is read as module "main"; a read or parse failure returns its text with an
        // empty module.
        source = Read(path, "main");
    } catch (const support::Error& e) {
        return {std::move(module), std::string(e.text())};
    }
    // Any import at all fails the whole file.
    if (!source.Imports.empty()) return {std::move(module), "IR experimental: imports ainda não suportados"};
    for (const Node& node : source.Tree.Children) {
        // Every top-level node must be a fn. The first failure stops the walk, and the module
        // keeps the functions lowered before it.
        if (node.Kind != NodeKind::Fn) {
            return {std::move(module), "IR experimental: " + std::string(kindName(node.Kind)) + " não suportado"};
        }
        auto [function, failure] = lowerFunction(node);
        if (!failure.empty()) return {std::move(module), std::move(failure)};
        module.Functions.push_back(std::move(function));
    }
    // Verify runs only once every function is lowered; its failure is returned alongside the
    // complete module.
    std::string failure = ir::Verify(module);
    return {std::move(module), std::move(failure)};
}

}  // namespace compiler
