// One function as LLVM IR: an alloca per slot in the entry block, then every flow block
// as a labelled block in which each operand is loaded right before its use and each
// result stored back at once, so no value crosses a block in a register.
#include <cstdint>
#include <string_view>
#include <vector>

#include "flow/emit_llvm_internal.h"

namespace flow::llvmir {
namespace {

// The signed icmp predicate of a comparison; empty when `op` is not one.
std::string_view predicate(std::string_view op) {
    // Flow integers are signed, so ordering comparisons use the s-prefixed predicates: "lt" gives
    // slt. Equality has no signed form.
    if (op == "eq") return "eq";
    if (op == "ne") return "ne";
    if (op == "lt") return "slt";
    if (op == "le") return "sle";
    if (op == "gt") return "sgt";
    if (op == "ge") return "sge";
    return {};
}

// Slot 3 lives in %s3, and block 2 is branched to as %b2 and defined in the text as "b2:".
std::string stackSlot(std::int64_t slot) { return "%s" + std::to_string(slot); }
std::string label(std::int64_t block) { return "%b" + std::to_string(block); }

class FunctionWriter {
public:
    FunctionWriter(const Function& function, const FunctionNames& names, bool runtimeCalls, std::string& out)
        : function_(function), names_(names), runtimeCalls_(runtimeCalls), out_(out) {}

    // Every alloca sits in the entry block. Each parameter %aN is stored into its slot, so later
    // loads treat parameters like any other slot. The entry block then branches to b0, since every
    // LLVM block must end in a terminator and the flow body starts at block 0.
    Error write() {
        writeHeader();
        for (std::int64_t slot = 1; slot <= static_cast<std::int64_t>(function_.Slots.size()); ++slot) {
            out_ += "  " + stackSlot(slot) + " = alloca " + std::string(type(slot)) + "\n";
            if (slot <= function_.Params) {
                out_ += "  store " + std::string(type(slot)) + " %a" + std::to_string(slot) + ", ptr " + stackSlot(slot) + "\n";
            }
        }
        out_ += "  br label %b0\n";
        for (const Block& block : function_.Blocks) {
            out_ += "b" + std::to_string(block.ID) + ":\n";
            for (const Instr& instr : block.Code) {
                if (Error error = instruction(instr); !error.empty()) return error;
            }
            terminator(block.End);
        }
        out_ += "}\n";
        return {};
    }

private:
    void writeHeader() {
        std::string params;
        for (std::int64_t k = 1; k <= function_.Params; ++k) {
            if (k > 1) params += ", ";
            params += std::string(type(k)) + " %a" + std::to_string(k);
        }
        // Two int parameters and an int result, for example, give "define i64 @vr_f1(i64 %a1, i64
        // %a2) {" followed by the entry label.
        out_ += "define " + std::string(returnType(function_.Return)) + " @" + name(function_.Name) + "(" + params +
                ") {\nentry:\n";
    }

    // Slot numbers were checked by Verify; an unknown one maps to nothing rather than
    // reading outside the slot list.
    std::string_view type(std::int64_t slot) const {
        if (slot < 1 || slot > static_cast<std::int64_t>(function_.Slots.size())) return {};
        return slotType(function_.Slots[static_cast<std::size_t>(slot - 1)].SlotType);
    }
    std::string name(const std::string& function) const {
        const auto found = names_.find(function);
        return found != names_.end() ? found->second : std::string();
    }
    // LLVM requires each local name to be defined once per function; the counter starts at 0 in
    // each writer, so names run %t1, %t2 and so on.
    std::string temporary() { return "%t" + std::to_string(++temporaries_); }

    // Returns a new temporary holding the slot's current value; it is called once per use, so two
    // uses of one slot make two loads.
    std::string load(std::int64_t slot) {
        std::string value = temporary();
        out_ += "  " + value + " = load " + std::string(type(slot)) + ", ptr " + stackSlot(slot) + "\n";
        return value;
    }
    void store(std::int64_t slot, const std::string& value) {
        out_ += "  store " + std::string(type(slot)) + " " + value + ", ptr " + stackSlot(slot) + "\n";
    }

    Error instruction(const Instr& instr) {
        std::vector<std::string> values;
        // Every operand is loaded before the operation is chosen, so these loads are written even
        // when the operation then turns out unsupported.
        for (std::int64_t arg : instr.Args) values.push_back(load(arg));
        const std::string_view op = instr.Op;
        std::string result;  // the value stored into Dest; empty: none
        if (op == "const") {
            // The literal text itself is the stored value: const 42 into Dest 3 gives "store i64
            // 42, ptr %s3".
            result = instr.Text;
        } else if (op == "copy" && values.size() == 1) {
            result = values[0];
        } else if (!predicate(op).empty() && values.size() == 2) {
            result = temporary();
            // The compared type comes from the first operand's slot, so i64 and i1 operands are
            // compared the same way.
            out_ += "  " + result + " = icmp " + std::string(predicate(op)) + " " + std::string(type(instr.Args[0])) +
                    " " + values[0] + ", " + values[1] + "\n";
        } else if (op == "neg" && values.size() == 1) {
            result = temporary();
            // Negation is 0 minus the value; the xor with true below flips an i1.
            out_ += "  " + result + " = sub i64 0, " + values[0] + "\n";
        } else if (op == "not" && values.size() == 1) {
            result = temporary();
            out_ += "  " + result + " = xor i1 " + values[0] + ", true\n";
        } else if ((op == "add" || op == "sub" || op == "mul") && values.size() == 2) {
            result = temporary();
            // The flow names add, sub and mul are themselves the LLVM opcodes.
            out_ += "  " + result + " = " + instr.Op + " i64 " + values[0] + ", " + values[1] + "\n";
        } else if (op == "call") {
            result = call(instr, values);
        } else if (op == "print") {
            print(instr, values);
        } else {
            return "LLVM: operação não suportada: " + instr.Op;
        }
        // print, and a call without Dest, leave `result` empty, so nothing is stored.
        if (instr.Dest > 0 && !result.empty()) store(instr.Dest, result);
        return {};
    }

    // Writes the call and returns its result, or nothing for a call without Dest.
    std::string call(const Instr& instr, const std::vector<std::string>& values) {
        std::string args;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) args += ", ";
            // Each argument carries the LLVM type of its own slot.
            args += std::string(type(instr.Args[i])) + " " + values[i];
        }
        const std::string callee = "@" + name(instr.Text) + "(" + args + ")\n";
        // Without Dest the call is written with a void result type, and no value is kept.
        if (instr.Dest <= 0) {
            out_ += "  call void " + callee;
            return {};
        }
        std::string result = temporary();
        out_ += "  " + result + " = call " + std::string(type(instr.Dest)) + " " + callee;
        return result;
    }

    // Values are separated by a space and followed by a newline, so a print with no operands
    // writes only the newline. An i1 prints as true or false: under printf, select picks one of
    // two strings, while the host receives it widened to i32. An int then a bool under printf
    // gives the %lld call, the space call, the select, the %s call and the newline call.
    void print(const Instr& instr, const std::vector<std::string>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) out_ += runtimeCalls_ ? "  call void @vr_space()\n" : "  call i32 (ptr, ...) @printf(ptr @space)\n";
            if (type(instr.Args[i]) == "i1") {
                const std::string text = temporary();
                if (runtimeCalls_) {
                    out_ += "  " + text + " = zext i1 " + values[i] + " to i32\n  call void @vr_print_bool(i32 " + text +
                            ")\n";
                } else {
                    out_ += "  " + text + " = select i1 " + values[i] +
                            ", ptr @yes, ptr @no\n  call i32 (ptr, ...) @printf(ptr @fmtstr, ptr " + text + ")\n";
                }
            } else if (runtimeCalls_) {
                out_ += "  call void @vr_print_int(i64 " + values[i] + ")\n";
            } else {
                out_ += "  call i32 (ptr, ...) @printf(ptr @fmtint, i64 " + values[i] + ")\n";
            }
        }
        out_ += runtimeCalls_ ? "  call void @vr_newline()\n" : "  call i32 (ptr, ...) @printf(ptr @newline)\n";
    }

    // jump needs one target, and branch needs one condition and two targets. A ret with one
    // operand returns that loaded value, typed by its slot. Anything else, including ret without
    // an operand, becomes "ret void".
    void terminator(const Term& end) {
        if (end.Op == "jump" && end.Targets.size() == 1) {
            out_ += "  br label " + label(end.Targets[0]) + "\n";
        } else if (end.Op == "branch" && end.Args.size() == 1 && end.Targets.size() == 2) {
            const std::string condition = load(end.Args[0]);
            out_ += "  br i1 " + condition + ", label " + label(end.Targets[0]) + ", label " + label(end.Targets[1]) + "\n";
        } else if (end.Op == "ret" && end.Args.size() == 1) {
            const std::string value = load(end.Args[0]);
            out_ += "  ret " + std::string(type(end.Args[0])) + " " + value + "\n";
        } else {
            out_ += "  ret void\n";
        }
    }

    const Function& function_;
    const FunctionNames& names_;
    const bool runtimeCalls_;
    std::string& out_;
    // Counts the temporaries of this function only.
    std::int64_t temporaries_ = 0;
};

}  // namespace

// A new writer per call restarts temporary numbering for each function.
Error writeFunction(const Function& function, const FunctionNames& names, bool runtimeCalls, std::string& out) {
    return FunctionWriter(function, names, runtimeCalls, out).write();
}

}  // namespace flow::llvmir
