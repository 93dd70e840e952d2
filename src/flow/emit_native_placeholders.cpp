// Placeholders of the native back ends until their emitters land.
#include "flow/flow.h"

namespace flow {

std::pair<std::string, Error> EmitLLVM(bool runtimeCalls, const Module& module) {
    static_cast<void>(runtimeCalls);
    static_cast<void>(module);
    return {std::string(), "llvm: ainda não disponível nesta versão"};
}

std::pair<std::string, Error> EmitAMD64(const Module& module) {
    static_cast<void>(module);
    return {std::string(), "native: ainda não disponível nesta versão"};
}

}  // namespace flow
