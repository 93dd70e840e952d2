// Pieces shared by the AMD64 emitter's files (emit_amd64*.cpp). Every slot lives in
// an 8-byte cell below %rbp; each instruction loads its operands from their cells,
// computes into %rax and stores %rax into the destination cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "flow/flow.h"

namespace flow::amd64 {

// The System V integer argument registers, in order.
inline constexpr const char* kArgumentRegisters[] = {"%rdi", "%rsi", "%rdx", "%rcx", "%r8", "%r9"};
inline constexpr std::int64_t kMaxParams = 6;

// Function name to its label ("main" for main.main, vr_f<i> otherwise).
using Labels = std::unordered_map<std::string, std::string>;

// The stack cell of slot n: -8n(%rbp).
std::string cell(std::int64_t slot);
// The label of block `block` in function number `function`.
std::string blockLabel(std::size_t function, std::int64_t block);

// Appends the code of one instruction of `owner`, including the store of its result;
// fails for operations outside the integer-and-boolean core.
Error writeInstr(std::string& out, const Instr& instr, const Function& owner, const Labels& labels);
// Appends the code of a terminator of function number `function`.
void writeTerm(std::string& out, const Term& end, std::size_t function);

}  // namespace flow::amd64
