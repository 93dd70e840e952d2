// The JSON form of a module, byte for byte what Go's json.MarshalIndent(module, "", "  ")
// gives for the records: empty lists written as null, Name, Result, Args and Literal
// left out when empty.
#include "ir/ir.h"
#include "support/json_writer.h"

namespace ir {
namespace {

using support::JsonWriter;

// An empty list is written as null rather than [], so a function with no parameters gives
// "Params": null. A non-empty list is written element by element through writeElement, in vector
// order.
template <typename Element, typename WriteElement>
void writeList(JsonWriter& out, const std::vector<Element>& list, WriteElement writeElement) {
    if (list.empty()) {
        out.null();
        return;
    }
    out.beginArray();
    for (const Element& element : list) writeElement(out, element);
    out.endArray();
}

void writeValue(JsonWriter& out, const Value& value) {
    out.beginObject();
    out.key("ID");
    out.integer(value.ID);
    out.key("Type");
    out.string(value.ValueType);
    // ID and Type are always written, and Name only when set. An instruction result, which the
    // lowering creates without a name, therefore carries just ID and Type.
    if (!value.Name.empty()) {
        out.key("Name");
        out.string(value.Name);
    }
    out.endObject();
}

void writeInstruction(JsonWriter& out, const Instruction& instruction) {
    out.beginObject();
    out.key("Op");
    out.string(instruction.Op);
    if (instruction.Result) {
        out.key("Result");
        writeValue(out, *instruction.Result);
    }
    // Emptiness is tested before calling writeList, so an empty Args drops the key entirely
    // instead of reaching writeList's null branch.
    if (!instruction.Args.empty()) {
        out.key("Args");
        writeList(out, instruction.Args, [](JsonWriter& w, std::int64_t id) { w.integer(id); });
    }
    if (!instruction.Literal.empty()) {
        out.key("Literal");
        out.string(instruction.Literal);
    }
    // Line is written on every instruction, even when it is 0.
    out.key("Line");
    out.integer(instruction.Line);
    out.endObject();
}

void writeFunction(JsonWriter& out, const Function& function) {
    out.beginObject();
    out.key("Name");
    out.string(function.Name);
    out.key("Params");
    // Params and Instructions go straight through writeList, so when empty they appear as null,
    // unlike Args.
    writeList(out, function.Params, writeValue);
    out.key("Return");
    out.string(function.Return);
    out.key("Instructions");
    writeList(out, function.Instructions, writeInstruction);
    out.endObject();
}

}  // namespace

std::string WriteJSON(const Module& module) {
    // With indentation on, the key calls below fix the output order: Version first, then
    // Functions.
    JsonWriter out(/*indent=*/true);
    out.beginObject();
    out.key("Version");
    out.integer(module.Version);
    out.key("Functions");
    writeList(out, module.Functions, writeFunction);
    out.endObject();
    return out.take();
}

}  // namespace ir
