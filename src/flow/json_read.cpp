// Reading of a module's JSON form with the rules of Go's encoding/json, so that the
// text means here what it means to a Go reader of the same records:
// - keys match field names without regard to case (Unicode simple folding);
//   unknown keys are ignored;
// - a repeated key is decoded again over what the earlier one left: a number or a
//   string is replaced, an object is merged field by field, and an array decodes
//   its elements over the existing ones, then drops those beyond its length;
// - null leaves a number, a string or a record as it is, and makes a list "never
//   made"; [] makes it empty;
// - an integer field takes only an integer literal within int64 (not 1.0 or 1e3).
// Syntax errors, values of the wrong kind and a top level that is not an object
// (null included) are errors.
#include <iterator>

#include "flow/flow.h"
#include "flow/json_document.h"

namespace flow {
namespace {

using json::Kind;
using json::Value;

// Where decoding failed, built while returning from the nested values.
struct Failure {
    std::string path;  // ".Functions[0].Name"
    std::string problem;

    bool mismatch(const char* expected, const Value& found) {
        problem = std::string("esperado ") + expected + ", encontrado " +
                  (found.kind == Kind::Number ? found.text : json::kindName(found.kind));
        return false;
    }
};


bool decode(const Value& value, std::int64_t& out, Failure& failure);
bool decode(const Value& value, std::string& out, Failure& failure);
bool decode(const Value& value, Instr& out, Failure& failure);
bool decode(const Value& value, Term& out, Failure& failure);
bool decode(const Value& value, Block& out, Failure& failure);
bool decode(const Value& value, Slot& out, Failure& failure);
bool decode(const Value& value, Function& out, Failure& failure);
bool decode(const Value& value, Field& out, Failure& failure);
bool decode(const Value& value, Record& out, Failure& failure);
bool decode(const Value& value, Enum& out, Failure& failure);
bool decode(const Value& value, Module& out, Failure& failure);

template <typename T>
bool decode(const Value& value, List<T>& out, Failure& failure) {
    if (value.kind == Kind::Null) {
        out = List<T>();
        return true;
    }
    if (value.kind != Kind::Array) return failure.mismatch("lista", value);
    std::vector<T> items(std::make_move_iterator(out.begin()), std::make_move_iterator(out.end()));
    items.resize(value.items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!decode(value.items[i], items[i], failure)) {
            failure.path = "[" + std::to_string(i) + "]" + failure.path;
            return false;
        }
    }
    out = List<T>(std::move(items));
    return true;
}

template <typename Record>
struct FieldRule {
    const char* key;
    bool (*decode)(const Value&, Record&, Failure&);
};

template <auto Member, typename Record>
bool decodeMember(const Value& value, Record& record, Failure& failure) {
    return decode(value, record.*Member, failure);
}

template <typename Record, std::size_t N>
bool decodeObject(const Value& value, Record& out, const FieldRule<Record> (&rules)[N], Failure& failure) {
    if (value.kind == Kind::Null) return true;
    if (value.kind != Kind::Object) return failure.mismatch("objeto", value);
    for (const json::Member& member : value.members) {
        for (const FieldRule<Record>& rule : rules) {
            if (!json::sameFieldName(member.key, rule.key)) continue;
            if (!rule.decode(member.value, out, failure)) {
                failure.path = std::string(".") + rule.key + failure.path;
                return false;
            }
            break;
        }
    }
    return true;
}

bool decode(const Value& value, std::int64_t& out, Failure& failure) {
    if (value.kind == Kind::Null) return true;
    if (value.kind != Kind::Integer) return failure.mismatch("inteiro de 64 bits", value);
    out = value.integer;
    return true;
}

bool decode(const Value& value, std::string& out, Failure& failure) {
    if (value.kind == Kind::Null) return true;
    if (value.kind != Kind::String) return failure.mismatch("texto", value);
    out = value.text;
    return true;
}

const FieldRule<Instr> kInstrRules[] = {
    {"Op", decodeMember<&Instr::Op, Instr>},     {"Dest", decodeMember<&Instr::Dest, Instr>},
    {"Args", decodeMember<&Instr::Args, Instr>}, {"Text", decodeMember<&Instr::Text, Instr>},
    {"Line", decodeMember<&Instr::Line, Instr>},
};
bool decode(const Value& value, Instr& out, Failure& failure) { return decodeObject(value, out, kInstrRules, failure); }

const FieldRule<Term> kTermRules[] = {
    {"Op", decodeMember<&Term::Op, Term>},
    {"Args", decodeMember<&Term::Args, Term>},
    {"Targets", decodeMember<&Term::Targets, Term>},
    {"Line", decodeMember<&Term::Line, Term>},
};
bool decode(const Value& value, Term& out, Failure& failure) { return decodeObject(value, out, kTermRules, failure); }

const FieldRule<Block> kBlockRules[] = {
    {"ID", decodeMember<&Block::ID, Block>},
    {"Code", decodeMember<&Block::Code, Block>},
    {"End", decodeMember<&Block::End, Block>},
};
bool decode(const Value& value, Block& out, Failure& failure) { return decodeObject(value, out, kBlockRules, failure); }

const FieldRule<Slot> kSlotRules[] = {
    {"Type", decodeMember<&Slot::SlotType, Slot>},
    {"Name", decodeMember<&Slot::Name, Slot>},
};
bool decode(const Value& value, Slot& out, Failure& failure) { return decodeObject(value, out, kSlotRules, failure); }

const FieldRule<Function> kFunctionRules[] = {
    {"Name", decodeMember<&Function::Name, Function>},     {"Params", decodeMember<&Function::Params, Function>},
    {"Return", decodeMember<&Function::Return, Function>}, {"Slots", decodeMember<&Function::Slots, Function>},
    {"Blocks", decodeMember<&Function::Blocks, Function>},
};
bool decode(const Value& value, Function& out, Failure& failure) {
    return decodeObject(value, out, kFunctionRules, failure);
}

const FieldRule<Field> kFieldRules[] = {
    {"Name", decodeMember<&Field::Name, Field>},
    {"Type", decodeMember<&Field::FieldType, Field>},
};
bool decode(const Value& value, Field& out, Failure& failure) { return decodeObject(value, out, kFieldRules, failure); }

const FieldRule<Record> kRecordRules[] = {
    {"Name", decodeMember<&Record::Name, Record>},
    {"Fields", decodeMember<&Record::Fields, Record>},
};
bool decode(const Value& value, Record& out, Failure& failure) { return decodeObject(value, out, kRecordRules, failure); }

const FieldRule<Enum> kEnumRules[] = {
    {"Name", decodeMember<&Enum::Name, Enum>},
    {"Members", decodeMember<&Enum::Members, Enum>},
};
bool decode(const Value& value, Enum& out, Failure& failure) { return decodeObject(value, out, kEnumRules, failure); }

const FieldRule<Module> kModuleRules[] = {
    {"Enums", decodeMember<&Module::Enums, Module>},
    {"Records", decodeMember<&Module::Records, Module>},
    {"Version", decodeMember<&Module::Version, Module>},
    {"Functions", decodeMember<&Module::Functions, Module>},
};
bool decode(const Value& value, Module& out, Failure& failure) { return decodeObject(value, out, kModuleRules, failure); }

}  // namespace

std::pair<Module, Error> ReadJSON(std::string_view text) {
    const std::string lead = "CFG: JSON inválido: ";
    json::Value document;
    if (std::string problem = json::parse(text, document); !problem.empty()) return {Module{}, lead + problem};
    if (document.kind != Kind::Object) {
        return {Module{}, lead + "esperado objeto, encontrado " + json::kindName(document.kind)};
    }
    Module module;
    Failure failure;
    if (!decode(document, module, failure)) return {Module{}, lead + failure.path.substr(1) + ": " + failure.problem};
    return {std::move(module), ""};
}

}  // namespace flow
