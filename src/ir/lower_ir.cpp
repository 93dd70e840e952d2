#include "ir/ir.h"

namespace ir {

bool literal(const Type& type, const std::string& text) {
    static_cast<void>(type);
    static_cast<void>(text);
    return false;
}

std::string Verify(const Module& module) {
    static_cast<void>(module);
    return "IR experimental ainda não disponível nesta versão";
}

std::string WriteJSON(const Module& module) {
    static_cast<void>(module);
    return "";
}

}  // namespace ir

namespace compiler {

std::pair<ir::Module, std::string> LowerIR(const std::string& path) {
    static_cast<void>(path);
    return {ir::Module{}, "IR experimental ainda não disponível nesta versão"};
}

}  // namespace compiler
