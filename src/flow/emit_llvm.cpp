// Placeholder until the LLVM emitter lands.
#include "flow/flow.h"

namespace flow {

std::pair<std::string, Error> EmitLLVM(bool runtimeCalls, const Module& module) {
    static_cast<void>(runtimeCalls);
    static_cast<void>(module);
    return {std::string(), "llvm: ainda não disponível nesta versão"};
}

}  // namespace flow
