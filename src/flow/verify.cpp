// Verify: the checks of a whole flow module, in this order: enums,
// records, version, function headers, "main.main", then each function whole in stages
// A (verify_ops.cpp), B and C (verify_flow.cpp) before the next one.
#include <string>
#include <unordered_set>

#include "flow/flow.h"
#include "flow/verify_internal.h"

namespace flow {
namespace {

using verify_detail::Names;

// Checks each enum in declaration order: the name must start with "enum:" and have at least one
// character after it (the prefix alone is 5 characters, hence size < 6), the enum needs at least
// one member, and no earlier enum may share its name. The enum is registered only after its
// members pass.
Error checkEnums(const Module& module, Names& names) {
    for (const Enum& e : module.Enums) {
        if (!e.Name.starts_with("enum:") || e.Name.size() < 6 || e.Members.isEmpty() || names.enums.contains(e.Name)) {
            return "CFG: enum inválido";
        }
        // The set views the member strings held by the module, so an insert that returns false
        // means the member appears twice in this enum.
        std::unordered_set<std::string_view> members;
        for (const std::string& member : e.Members) {
            if (member.empty() || !members.insert(member).second) return "CFG: variante inválida";
        }
        names.enums.emplace(e.Name, &e);
    }
    return {};
}

Error checkRecords(const Module& module, Names& names) {
    for (const Record& r : module.Records) {
        // "record:" is 7 characters, so size < 8 rejects the bare prefix; unlike enums, a record
        // with no fields passes.
        if (!r.Name.starts_with("record:") || r.Name.size() < 8 || names.records.contains(r.Name)) {
            return "CFG: registro inválido";
        }
        std::unordered_set<std::string_view> fields;
        for (const Field& field : r.Fields) {
            if (field.Name.empty() || !fields.insert(field.Name).second || !isScalar(field.FieldType)) {
                return "CFG: campo inválido";
            }
        }
        names.records.emplace(r.Name, &r);
    }
    return {};
}

// The header of each function and then its slot types, function by function.
Error checkFunctions(const Module& module, Names& names) {
    for (const Function& f : module.Functions) {
        // Enums and records are registered before this runs, because names.known consults them for
        // return and slot types. Params may not exceed the slot count because the parameters are
        // the first Params slots.
        const bool header = !f.Name.empty() && !names.functions.contains(f.Name) &&
                            (f.Return == "void" || names.known(f.Return)) && f.Params >= 0 &&
                            static_cast<std::uint64_t>(f.Params) <= f.Slots.size() && !f.Blocks.isEmpty();
        if (!header) return "CFG: função inválida " + quoted(f.Name);
        for (const Slot& slot : f.Slots) {
            if (!names.known(slot.SlotType)) return "CFG: tipo inválido";
        }
        // Every header is registered before any function body is checked, so a call may name a
        // function declared later in the module.
        names.functions.emplace(f.Name, &f);
    }
    // The search for main runs only after every function has been registered.
    const auto main = names.functions.find(std::string_view("main.main"));
    if (main == names.functions.end() || main->second->Params != 0 || main->second->Return != "void") {
        return "CFG: main deve ser fn main()";
    }
    return {};
}

}  // namespace

Error Verify(const Module& module) {
    Names names;
    if (Error error = checkEnums(module, names); !error.empty()) return error;
    if (Error error = checkRecords(module, names); !error.empty()) return error;
    // The version is checked after enums and records, so a bad enum or record is reported ahead of
    // a wrong version.
    if (module.Version != 2) return "CFG: versão inválida";
    if (Error error = checkFunctions(module, names); !error.empty()) return error;
    // All three stages run on one function before the next, so an error in an earlier function
    // hides any error in a later one.
    for (const Function& f : module.Functions) {
        verify_detail::Predecessors preds;
        // Stage A fills preds, which stage C reads; stage C therefore runs only on a function
        // whose targets are in range and whose blocks are all reachable.
        if (Error error = verify_detail::checkStructure(names, f, preds); !error.empty()) return error;
        if (Error error = verify_detail::checkReachable(f); !error.empty()) return error;
        if (Error error = verify_detail::checkInitialised(f, preds); !error.empty()) return error;
    }
    return {};
}

}  // namespace flow
