// The JSON form of a module, byte for byte what Go's encoding/json writes for the
// same records: keys in field order, the "omitted when empty" fields left out when
// they hold nothing, other lists null when never made and [] when made and empty.
#include "flow/flow.h"
#include "support/json_writer.h"

namespace flow {
namespace {

using support::JsonWriter;

// The item writer is a parameter, so one helper serves lists of integers, strings and every record
// kind.
template <typename T, typename WriteItem>
void writeList(JsonWriter& out, const List<T>& list, WriteItem writeItem) {
    if (!list.made()) {
        out.null();
        return;
    }
    out.beginArray();
    for (const T& item : list) writeItem(out, item);
    out.endArray();
}

void writeInteger(JsonWriter& out, std::int64_t value) { out.integer(value); }

void writeString(JsonWriter& out, const std::string& value) { out.string(value); }

void writeInstr(JsonWriter& out, const Instr& instr) {
    out.beginObject();
    out.key("Op");
    out.string(instr.Op);
    // Dest, Args and Text are left out when zero or empty, while Line is always written. An Args
    // list that was made but is empty is left out too, rather than written as [].
    if (instr.Dest != 0) {
        out.key("Dest");
        out.integer(instr.Dest);
    }
    if (!instr.Args.isEmpty()) {
        out.key("Args");
        writeList(out, instr.Args, writeInteger);
    }
    if (!instr.Text.empty()) {
        out.key("Text");
        out.string(instr.Text);
    }
    out.key("Line");
    out.integer(instr.Line);
    out.endObject();
}

// The same rule applies: Args and Targets are left out when empty, so a ret without an operand
// writes only Op and Line.
void writeTerm(JsonWriter& out, const Term& term) {
    out.beginObject();
    out.key("Op");
    out.string(term.Op);
    if (!term.Args.isEmpty()) {
        out.key("Args");
        writeList(out, term.Args, writeInteger);
    }
    if (!term.Targets.isEmpty()) {
        out.key("Targets");
        writeList(out, term.Targets, writeInteger);
    }
    out.key("Line");
    out.integer(term.Line);
    out.endObject();
}

void writeBlock(JsonWriter& out, const Block& block) {
    out.beginObject();
    out.key("ID");
    out.integer(block.ID);
    out.key("Code");
    writeList(out, block.Code, writeInstr);
    out.key("End");
    writeTerm(out, block.End);
    out.endObject();
}

void writeSlot(JsonWriter& out, const Slot& slot) {
    out.beginObject();
    // The key is "Type" although the member is SlotType; keys follow the JSON form, not the C++
    // member names.
    out.key("Type");
    out.string(slot.SlotType);
    if (!slot.Name.empty()) {
        out.key("Name");
        out.string(slot.Name);
    }
    out.endObject();
}

void writeFunction(JsonWriter& out, const Function& function) {
    out.beginObject();
    out.key("Name");
    out.string(function.Name);
    out.key("Params");
    out.integer(function.Params);
    out.key("Return");
    out.string(function.Return);
    out.key("Slots");
    writeList(out, function.Slots, writeSlot);
    out.key("Blocks");
    writeList(out, function.Blocks, writeBlock);
    out.endObject();
}

void writeField(JsonWriter& out, const Field& field) {
    out.beginObject();
    out.key("Name");
    out.string(field.Name);
    out.key("Type");
    out.string(field.FieldType);
    out.endObject();
}

void writeRecord(JsonWriter& out, const Record& record) {
    out.beginObject();
    out.key("Name");
    out.string(record.Name);
    out.key("Fields");
    writeList(out, record.Fields, writeField);
    out.endObject();
}

void writeEnum(JsonWriter& out, const Enum& enumeration) {
    out.beginObject();
    out.key("Name");
    out.string(enumeration.Name);
    out.key("Members");
    writeList(out, enumeration.Members, writeString);
    out.endObject();
}

// Enums and Records are left out when empty, while Version and Functions are always written, with
// Functions as null when never made.
void writeModule(JsonWriter& out, const Module& module) {
    out.beginObject();
    if (!module.Enums.isEmpty()) {
        out.key("Enums");
        writeList(out, module.Enums, writeEnum);
    }
    if (!module.Records.isEmpty()) {
        out.key("Records");
        writeList(out, module.Records, writeRecord);
    }
    out.key("Version");
    out.integer(module.Version);
    out.key("Functions");
    writeList(out, module.Functions, writeFunction);
    out.endObject();
}

}  // namespace

// The whole text builds up in the writer, and take() hands it back as one string.
std::string WriteJSON(const Module& module, bool indent) {
    JsonWriter out(indent);
    writeModule(out, module);
    return out.take();
}

// Here the writer is given `sink`, and the call ends with flush() rather than take(), since no
// string is returned.
void WriteJSON(const Module& module, bool indent, const std::function<void(std::string_view)>& sink) {
    JsonWriter out(indent, sink);
    writeModule(out, module);
    out.flush();
}

}  // namespace flow
