// A verified flow module as one Go file, package main: every slot a variable declared
// up front, every block a label, every terminator a goto or a return, so the Go text
// keeps the control-flow graph as it is.
#include "flow/emit_go.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "flow/flow.h"
#include "gogen/gotool.h"
#include "support/error.h"

namespace flow {
namespace {

// numbered("record", 2) gives "record2"; Go names come from positions rather than flow names, so
// any flow name ends up as a valid Go identifier.
std::string numbered(std::string_view prefix, std::size_t n) { return std::string(prefix) + std::to_string(n); }
// Slot numbers start at 1, so slot 3 is written v3; the same name serves as parameter and as local
// variable.
std::string slotName(std::int64_t slot) { return "v" + std::to_string(slot); }

// Returns the Go operator of a flow binary operation, or an empty view when `op` is none;
// instruction() relies on that empty result to pass over this case. "concat" shares "+" because Go
// joins strings with it.
std::string_view binaryOperator(std::string_view op) {
    static const std::unordered_map<std::string_view, std::string_view> kOperators = {
        {"add", "+"}, {"concat", "+"}, {"sub", "-"}, {"mul", "*"}, {"div", "/"},  {"mod", "%"},  {"eq", "=="},
        {"ne", "!="}, {"lt", "<"},     {"le", "<="}, {"gt", ">"},  {"ge", ">="},
    };
    const auto found = kOperators.find(op);
    return found != kOperators.end() ? found->second : std::string_view();
}

// The Go names of the module's records, fields, enums and functions.
class GoNames {
public:
    // Records become record<i>, their fields F<f> and enums enum<i>, each by position; emplace
    // keeps the first entry when two share a name. The third function, for example, becomes fn2,
    // except that "main.main" becomes main so Go runs it as the program's entry.
    explicit GoNames(const Module& module) {
        for (std::size_t i = 0; i < module.Records.size(); ++i) {
            const Record& record = module.Records[i];
            types_.emplace(record.Name, numbered("record", i));
            auto& fields = fields_[record.Name];
            for (std::size_t f = 0; f < record.Fields.size(); ++f) fields.emplace(record.Fields[f].Name, numbered("F", f));
        }
        for (std::size_t i = 0; i < module.Enums.size(); ++i) types_.emplace(module.Enums[i].Name, numbered("enum", i));
        for (std::size_t i = 0; i < module.Functions.size(); ++i) {
            const std::string& name = module.Functions[i].Name;
            functions_.emplace(name, name == "main.main" ? std::string("main") : numbered("fn", i));
        }
    }

    // Records and enums come from the table; every other type falls back to goType for the
    // built-in forms.
    std::string type(const Type& type) const {
        const auto found = types_.find(type);
        return found != types_.end() ? found->second : goType(type);
    }
    // Gives empty text when either the record or the field is not in the table.
    std::string field(const Type& record, const std::string& field) const {
        const auto fields = fields_.find(record);
        if (fields == fields_.end()) return {};
        const auto found = fields->second.find(field);
        return found != fields->second.end() ? found->second : std::string();
    }
    std::string function(const std::string& name) const {
        const auto found = functions_.find(name);
        return found != functions_.end() ? found->second : std::string();
    }

private:
    std::unordered_map<std::string, std::string> types_;  // records and enums
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> fields_;
    std::unordered_map<std::string, std::string> functions_;
};

// Go refuses a program that imports a package it never uses, so fmt is imported only when some
// instruction prints or formats.
bool usesFmt(const Module& module) {
    for (const Function& function : module.Functions) {
        for (const Block& block : function.Blocks) {
            for (const Instr& instr : block.Code) {
                if (instr.Op == "print" || instr.Op == "format") return true;
            }
        }
    }
    return false;
}

// Writes one function; the slot types of `function` resolve through `names`.
class FunctionWriter {
public:
    FunctionWriter(const GoNames& names, const Function& function, std::string& out)
        : names_(names), function_(function), out_(out) {}

    // Parameters are slots 1 to Params and are declared in the signature; each later slot gets a
    // var. Every slot, parameters included, is then read once with `_ =`, since Go refuses a local
    // variable that is declared and not used.
    void write(const std::string& goName) {
        std::string params;
        for (std::int64_t n = 1; n <= function_.Params; ++n) {
            if (n > 1) params += ",";
            params += slotName(n) + " " + slotType(n);
        }
        const std::string result = function_.Return == "void" ? std::string() : names_.type(function_.Return);
        out_ += "func " + goName + "(" + params + ") " + result + " {\n";
        // Declaring every slot before the first label lets any goto reach any block, as Go forbids
        // a goto that jumps over a variable declaration into its scope.
        for (std::int64_t n = 1; n <= static_cast<std::int64_t>(function_.Slots.size()); ++n) {
            if (n > function_.Params) out_ += "var " + slotName(n) + " " + slotType(n) + "\n";
            out_ += "_ = " + slotName(n) + "\n";
        }
        // The body starts at block 0, and this goto also uses label B0, since Go refuses a label
        // that no goto names.
        out_ += "goto B0\n";
        for (const Block& block : function_.Blocks) {
            out_ += "B" + std::to_string(block.ID) + ":\n";
            for (const Instr& instr : block.Code) instruction(instr);
            terminator(block.End);
        }
        out_ += "}\n";
    }

private:
    // The flow type of a slot; empty for a number that names no slot.
    Type flowType(std::int64_t slot) const {
        // Slot numbers start at 1, hence slot - 1 below: slot 1 reads Slots[0].
        if (slot < 1 || slot > static_cast<std::int64_t>(function_.Slots.size())) return {};
        return function_.Slots[static_cast<std::size_t>(slot - 1)].SlotType;
    }
    std::string slotType(std::int64_t slot) const { return names_.type(flowType(slot)); }

    static std::string operands(const List<std::int64_t>& args) {
        std::string all;
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (i > 0) all += ",";
            all += slotName(args[i]);
        }
        return all;
    }

    void instruction(const Instr& instr) {
        // With a Dest the expression is assigned, e.g. add with Dest 3 and Args [1,2] gives "v3 =
        // v1 + v2"; without one it stands alone as a statement. arg() yields empty text for a
        // missing operand.
        const std::string p = instr.Dest > 0 ? slotName(instr.Dest) + " = " : std::string();
        const auto arg = [&](std::size_t i) { return i < instr.Args.size() ? slotName(instr.Args[i]) : std::string(); };
        const std::string& op = instr.Op;
        // Text is written verbatim, so it has to be a Go literal of the destination's type
        // already.
        if (op == "const") {
            out_ += p + instr.Text + "\n";
        } else if (op == "copy") {
            out_ += p + arg(0) + "\n";
        } else if (op == "neg" || op == "not") {
            out_ += p + (op == "neg" ? "-" : "!") + arg(0) + "\n";
        } else if (const std::string_view binary = binaryOperator(op); !binary.empty()) {
            out_ += p + arg(0) + " " + std::string(binary) + " " + arg(1) + "\n";
        } else if (op == "len") {
            out_ += p + "len(" + arg(0) + ")\n";
        } else if (op == "map") {
            std::string pairs;
            // Args are taken as key-value pairs, e.g. [1,2,3,4] gives map[string]any{v1:v2,v3:v4};
            // an odd last operand is left out.
            for (std::size_t i = 0; i + 1 < instr.Args.size(); i += 2) {
                if (i > 0) pairs += ",";
                pairs += arg(i) + ":" + arg(i + 1);
            }
            out_ += p + "map[string]any{" + pairs + "}\n";
        } else if (op == "list" || op == "record") {
            // Writes a composite literal of the Dest slot's type with positional elements, e.g.
            // record0{v1,v2}, so the operands follow field order.
            out_ += p + slotType(instr.Dest) + "{" + operands(instr.Args) + "}\n";
        } else if (op == "enum") {
            // The member number in Text is converted to the enum type of Dest, e.g. enum0(2).
            out_ += p + slotType(instr.Dest) + "(" + instr.Text + ")\n";
        } else if (op == "index" || op == "mapindex") {
            out_ += p + arg(0) + "[" + arg(1) + "]\n";
        } else if (op == "setindex") {
            out_ += arg(0) + "[" + arg(1) + "] = " + arg(2) + "\n";
        } else if (op == "field") {
            out_ += p + arg(0) + "." + fieldOf(instr) + "\n";
        } else if (op == "setfield") {
            out_ += arg(0) + "." + fieldOf(instr) + " = " + arg(1) + "\n";
        } else if (op == "format") {
            // fmt.Sprint gives the default text form of the single operand.
            out_ += p + "fmt.Sprint(" + arg(0) + ")\n";
        } else if (op == "print") {
            out_ += "fmt.Println(" + operands(instr.Args) + ")\n";
        } else if (op == "call") {
            // The flow callee name in Text is mapped to its Go name, fn<i> or main.
            out_ += p + names_.function(instr.Text) + "(" + operands(instr.Args) + ")\n";
        }
    }

    // The Go name of field `Text` of the record held by the first operand.
    std::string fieldOf(const Instr& instr) const {
        if (instr.Args.isEmpty()) return {};
        return names_.field(flowType(instr.Args[0]), instr.Text);
    }

    // A branch becomes an if with one goto, then the other goto, e.g. "if v4 { goto B2 }; goto
    // B3"; target() yields empty text for a missing target.
    void terminator(const Term& end) {
        const auto target = [&](std::size_t i) {
            return i < end.Targets.size() ? std::to_string(end.Targets[i]) : std::string();
        };
        if (end.Op == "jump") {
            out_ += "goto B" + target(0) + "\n";
        } else if (end.Op == "branch" && !end.Args.isEmpty()) {
            out_ += "if " + slotName(end.Args[0]) + " { goto B" + target(0) + " }; goto B" + target(1) + "\n";
        } else if (end.Op == "ret") {
            out_ += end.Args.isEmpty() ? std::string("return\n") : "return " + slotName(end.Args[0]) + "\n";
        }
    }

    const GoNames& names_;
    const Function& function_;
    std::string& out_;
};

}  // namespace

// Type declarations come before the functions, and all functions share one GoNames, so every use
// of a type or callee resolves to the same Go name as its declaration.
std::string emitGoUnformatted(const Module& module) {
    const GoNames names(module);
    std::string out = "package main\n";
    if (usesFmt(module)) out += "import \"fmt\"\n";
    for (const Enum& e : module.Enums) out += "type " + names.type(e.Name) + " int\n";
    for (const Record& record : module.Records) {
        out += "type " + names.type(record.Name) + " struct {\n";
        for (const Field& field : record.Fields) {
            // Fields are named F0, F1 and so on in declaration order, which matches the positional
            // record literals written by instruction().
            out += names.field(record.Name, field.Name) + " " + names.type(field.FieldType) + "\n";
        }
        out += "}\n";
    }
    for (const Function& function : module.Functions) {
        FunctionWriter(names, function, out).write(names.function(function.Name));
    }
    return out;
}

std::pair<std::string, Error> EmitGo(const Module& module) {
    // A module that fails Verify yields its error and no text.
    if (Error error = Verify(module); !error.empty()) return {std::string(), error};
    // If formatGo throws a support::Error, its text becomes the returned error instead of
    // escaping.
    try {
        return {compiler::formatGo(emitGoUnformatted(module)), Error()};
    } catch (const support::Error& error) {
        return {std::string(), std::string(error.text())};
    }
}

}  // namespace flow
