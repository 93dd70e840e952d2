// The AMD64 emitter: a verified module as x86-64 assembly (AT&T syntax, GNU
// assembler) for the C library's printf. Only int and bool slots are supported; every
// function is checked before any text is written, so a refusal leaves no text.
// The code is position-independent (RIP-relative data, printf through the PLT), so
// the default PIE link of gcc or clang accepts it.
#include <string>

#include "flow/emit_amd64_internal.h"

namespace flow {
namespace {

// The refusal for a function outside the native subset, or "" when it fits.
Error unsupported(const Function& function) {
    if (function.Params > amd64::kMaxParams) return "native: máximo de seis parâmetros";
    if (function.Return != "int" && function.Return != "bool" && function.Return != "void") {
        return "native: retorno não suportado";
    }
    for (const Slot& slot : function.Slots) {
        if (slot.SlotType != "int" && slot.SlotType != "bool") return "native: tipo não suportado: " + slot.SlotType;
    }
    return {};
}

// Slots times 8 rounded up to 16, so that the stack stays 16-byte aligned at calls
// after the prologue's push of %rbp.
std::int64_t frameSize(const Function& function) {
    const auto slots = static_cast<std::int64_t>(function.Slots.size());
    return (slots * 8 + 15) / 16 * 16;
}

constexpr const char* kHeader =
    ".section .rodata\n"
    ".Lint: .asciz \"%lld\"\n"
    ".Lstr: .asciz \"%s\"\n"
    ".Ltrue: .asciz \"true\"\n"
    ".Lfalse: .asciz \"false\"\n"
    ".Lspace: .asciz \" \"\n"
    ".Lnewline: .asciz \"\\n\"\n"
    ".text\n"
    ".globl main\n";

Error writeFunction(std::string& out, const Function& function, std::size_t index, const amd64::Labels& labels) {
    out += labels.at(function.Name) + ":\n pushq %rbp\n movq %rsp, %rbp\n subq $" +
           std::to_string(frameSize(function)) + ", %rsp\n";
    for (std::int64_t k = 0; k < function.Params; ++k) {
        out += std::string(" movq ") + amd64::kArgumentRegisters[k] + ", " + amd64::cell(k + 1) + "\n";
    }
    for (const Block& block : function.Blocks) {
        out += amd64::blockLabel(index, block.ID) + ":\n";
        for (const Instr& instr : block.Code) {
            if (Error error = amd64::writeInstr(out, instr, function, labels); !error.empty()) return error;
        }
        amd64::writeTerm(out, block.End, index);
    }
    return {};
}

}  // namespace

std::pair<std::string, Error> EmitAMD64(const Module& module) {
    if (Error error = Verify(module); !error.empty()) return {std::string(), error};
    amd64::Labels labels;
    for (std::size_t i = 0; i < module.Functions.size(); ++i) {
        const Function& function = module.Functions[i];
        labels.emplace(function.Name, function.Name == "main.main" ? "main" : "vr_f" + std::to_string(i));
        if (Error error = unsupported(function); !error.empty()) return {std::string(), error};
    }
    std::string out = kHeader;
    for (std::size_t i = 0; i < module.Functions.size(); ++i) {
        if (Error error = writeFunction(out, module.Functions[i], i, labels); !error.empty()) {
            return {std::string(), error};
        }
    }
    out += ".section .note.GNU-stack,\"\",@progbits\n";
    return {out, {}};
}

}  // namespace flow
