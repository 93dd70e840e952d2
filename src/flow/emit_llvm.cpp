// Textual LLVM IR (opaque pointers) of a verified flow module, for the integer-and-boolean
// core. Every slot lives in a stack slot; clang's optimizer turns them into registers.
// Two variants differ only in how printing leaves the program: through printf with a C
// main appended, or through four functions the WebAssembly host supplies.
#include <string_view>

#include "flow/emit_llvm_internal.h"
#include "flow/flow.h"

namespace flow {
namespace {

constexpr std::string_view kRuntimeHeader =
    "declare void @vr_print_int(i64)\n"
    "declare void @vr_print_bool(i32)\n"
    "declare void @vr_space()\n"
    "declare void @vr_newline()\n";

constexpr std::string_view kPrintfHeader =
    "declare i32 @printf(ptr, ...)\n"
    "@fmtint = private constant [5 x i8] c\"%lld\\00\"\n"
    "@fmtstr = private constant [3 x i8] c\"%s\\00\"\n"
    "@yes = private constant [5 x i8] c\"true\\00\"\n"
    "@no = private constant [6 x i8] c\"false\\00\"\n"
    "@space = private constant [2 x i8] c\" \\00\"\n"
    "@newline = private constant [2 x i8] c\"\\0A\\00\"\n";

constexpr std::string_view kCMain =
    "define i32 @main() {\n"
    "  call void @vr_main()\n"
    "  ret i32 0\n"
    "}\n";

// Every function's result and slot types, before any text is written.
Error checkTypes(const Module& module) {
    for (const Function& function : module.Functions) {
        if (llvmir::returnType(function.Return).empty()) return "LLVM: retorno não suportado: " + function.Return;
        for (const Slot& slot : function.Slots) {
            if (llvmir::slotType(slot.SlotType).empty()) return "LLVM: tipo não suportado: " + slot.SlotType;
        }
    }
    return {};
}

}  // namespace

namespace llvmir {

std::string_view slotType(std::string_view type) {
    if (type == "int") return "i64";
    if (type == "bool") return "i1";
    return {};
}

std::string_view returnType(std::string_view type) { return type == "void" ? std::string_view("void") : slotType(type); }

FunctionNames nameFunctions(const Module& module) {
    FunctionNames names;
    for (std::size_t i = 0; i < module.Functions.size(); ++i) {
        const std::string& name = module.Functions[i].Name;
        names.emplace(name, name == "main.main" ? std::string("vr_main") : "vr_f" + std::to_string(i));
    }
    return names;
}

}  // namespace llvmir

std::pair<std::string, Error> EmitLLVM(bool runtimeCalls, const Module& module) {
    if (Error error = Verify(module); !error.empty()) return {std::string(), error};
    const llvmir::FunctionNames names = llvmir::nameFunctions(module);
    if (Error error = checkTypes(module); !error.empty()) return {std::string(), error};
    std::string out(runtimeCalls ? kRuntimeHeader : kPrintfHeader);
    for (const Function& function : module.Functions) {
        if (Error error = llvmir::writeFunction(function, names, runtimeCalls, out); !error.empty()) {
            return {std::string(), error};
        }
    }
    if (!runtimeCalls) out += kCMain;
    return {out, Error()};
}

}  // namespace flow
