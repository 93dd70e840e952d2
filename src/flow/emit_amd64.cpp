// Placeholder until the AMD64 emitter lands.
#include "flow/flow.h"

namespace flow {

std::pair<std::string, Error> EmitAMD64(const Module& module) {
    static_cast<void>(module);
    return {std::string(), "native: ainda não disponível nesta versão"};
}

}  // namespace flow
