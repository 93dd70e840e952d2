#include "lower/lower.h"

namespace lower {

std::pair<flow::Module, std::string> LowerCFG(const std::string& root) {
    static_cast<void>(root);
    return {flow::Module{}, "IR2 experimental ainda não disponível nesta versão"};
}

}  // namespace lower
