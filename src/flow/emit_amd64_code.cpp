// Instructions and terminators of the AMD64 emitter. Values pass through %rax only,
// so no register survives an instruction and calls need no saving. Booleans are 0
// and 1.
#include <string>
#include <string_view>

#include "flow/emit_amd64_internal.h"

namespace flow::amd64 {
namespace {

// Condition-code suffix of a comparison (signed), or "" for other operations.
std::string_view conditionCode(std::string_view op) {
    // Signed codes (l and g rather than b and a), since slots hold int64 values.
    if (op == "eq") return "e";
    if (op == "ne") return "ne";
    if (op == "lt") return "l";
    if (op == "le") return "le";
    if (op == "gt") return "g";
    if (op == "ge") return "ge";
    return {};
}

std::string_view arithmetic(std::string_view op) {
    if (op == "add") return "addq";
    if (op == "sub") return "subq";
    if (op == "mul") return "imulq";
    return {};
}

// printf is variadic, so %al must hold the number of vector registers used, here zero; the call
// clobbers %rax, so no value is kept there across a print.
constexpr const char* kCallPrintf = " xor %eax, %eax\n call printf@PLT\n";

void writePrint(std::string& out, const Instr& instr, const Function& owner) {
    for (std::size_t k = 0; k < instr.Args.size(); ++k) {
        const std::int64_t slot = instr.Args[k];
        // A space is printed before every argument but the first; the newline after the loop is
        // printed even when there are no arguments.
        if (k > 0) out += std::string(" leaq .Lspace(%rip), %rdi\n") + kCallPrintf;
        // Slots are numbered from 1, so slot n is Slots[n-1]; its declared type picks the format.
        if (owner.Slots[static_cast<std::size_t>(slot - 1)].SlotType == "bool") {
            // printf("%s", value ? "true" : "false") without a branch.
            out += " leaq .Lstr(%rip), %rdi\n leaq .Lfalse(%rip), %rsi\n leaq .Ltrue(%rip), %rax\n cmpq $0, " +
                   cell(slot) + "\n cmovneq %rax, %rsi\n";
        } else {
            out += " leaq .Lint(%rip), %rdi\n movq " + cell(slot) + ", %rsi\n";
        }
        out += kCallPrintf;
    }
    out += std::string(" leaq .Lnewline(%rip), %rdi\n") + kCallPrintf;
}

// The code of `instr` without the store of its result.
Error writeOperation(std::string& out, const Instr& instr, const Function& owner, const Labels& labels) {
    const std::string& op = instr.Op;
    const auto operand = [&](std::size_t k) { return cell(instr.Args[k]); };
    if (op == "const") {
        // true and false become 1 and 0; any other text goes into the instruction as the
        // immediate, and movabsq takes a full 64-bit one.
        const std::string value = instr.Text == "true" ? "1" : instr.Text == "false" ? "0" : instr.Text;
        out += " movabsq $" + value + ", %rax\n";
    } else if (op == "copy") {
        out += " movq " + operand(0) + ", %rax\n";
    } else if (const std::string_view cc = conditionCode(op); !cc.empty()) {
        // cmpq sets the flags from the first operand minus the second, so "lt" with 3 and 5 gives
        // 1; setcc writes only %al, hence the zero extension.
        out += " movq " + operand(0) + ", %rax\n cmpq " + operand(1) + ", %rax\n set" + std::string(cc) +
               " %al\n movzbq %al, %rax\n";
    } else if (op == "neg") {
        out += " movq " + operand(0) + ", %rax\n negq %rax\n";
    } else if (op == "not") {
        // Flips only the low bit, which negates correctly only because booleans are 0 or 1.
        out += " movq " + operand(0) + ", %rax\n xorq $1, %rax\n";
    } else if (const std::string_view mnemonic = arithmetic(op); !mnemonic.empty()) {
        // In AT&T order, "sub" computes the first operand minus the second into %rax.
        out += " movq " + operand(0) + ", %rax\n " + std::string(mnemonic) + " " + operand(1) + ", %rax\n";
    } else if (op == "call") {
        const auto callee = labels.find(instr.Text);
        if (callee == labels.end()) return "native: operação não suportada: " + op;  // Verify rules this out
        // The callee's parameter count was checked against the six registers.
        for (std::size_t k = 0; k < instr.Args.size() && k < std::size(kArgumentRegisters); ++k) {
            out += " movq " + operand(k) + ", " + kArgumentRegisters[k] + "\n";
        }
        out += " call " + callee->second + "\n";
    } else if (op == "print") {
        writePrint(out, instr, owner);
    } else {
        return "native: operação não suportada: " + op;
    }
    return {};
}

}  // namespace

// Slot 1 is -8(%rbp) and slot 3 is -24(%rbp), inside the Slots.size() * 8 bytes the prologue
// reserves.
std::string cell(std::int64_t slot) { return "-" + std::to_string(8 * slot) + "(%rbp)"; }

std::string blockLabel(std::size_t function, std::int64_t block) {
    // Function 2, block 5 gives ".L2_b5"; the function number keeps the block labels of different
    // functions apart, and ".L" keeps them out of the symbol table.
    return ".L" + std::to_string(function) + "_b" + std::to_string(block);
}

Error writeInstr(std::string& out, const Instr& instr, const Function& owner, const Labels& labels) {
    if (Error error = writeOperation(out, instr, owner, labels); !error.empty()) return error;
    // A Dest of 0 or below discards %rax; slot cells start at 1.
    if (instr.Dest > 0) out += " movq %rax, " + cell(instr.Dest) + "\n";
    return {};
}

void writeTerm(std::string& out, const Term& end, std::size_t function) {
    if (end.Op == "jump") {
        out += " jmp " + blockLabel(function, end.Targets[0]) + "\n";
    } else if (end.Op == "branch") {
        // Any nonzero value counts as true and goes to Targets[0]; zero goes to Targets[1].
        out += " cmpq $0, " + cell(end.Args[0]) + "\n jne " + blockLabel(function, end.Targets[0]) + "\n jmp " +
               blockLabel(function, end.Targets[1]) + "\n";
    } else {
        // "ret": a void function (main among them) returns 0 in %eax.
        out += end.Args.isEmpty() ? std::string(" xor %eax, %eax\n") : " movq " + cell(end.Args[0]) + ", %rax\n";
        // leave restores %rsp and %rbp from the prologue's frame before returning.
        out += " leave\n ret\n";
    }
}

}  // namespace flow::amd64
