// Generates a realistic Velora source of a given size for the benchmarks: functions
// with lets, calls, strings, numbers, comments, structs, literals and accented names.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

inline std::string generateSource(std::size_t targetBytes) {
    std::string out;
    out.reserve(targetBytes + 512);
    for (std::size_t i = 0; out.size() < targetBytes; ++i) {
        const std::string n = std::to_string(i);
        out += "// Calcula o total do pedido " + n + " com desconto\n";
        out += "struct Pedido" + n + " {\n    id: int\n    descrição: string\n    preço: float\n}\n\n";
        out += "pub fn calcular" + n + "(itens: []int, taxa: float) -> float {\n";
        out += "    let total = 0.0\n";
        out += "    for item in itens {\n";
        out += "        if item >= 10 && item != 42 || taxa <= 1.5 {\n";
        out += "            total += float(item) * taxa / 100.25\n";
        out += "        } else {\n";
        out += "            total -= 3\n";
        out += "        }\n";
        out += "    }\n";
        out += "    let mensagem = f\"Total {total} para o pedido " + n + ": \\\"ok\\\"\\n\"\n";
        out += "    print(mensagem)\n";
        out += "    let mapa = {\"a\": [1, 2, 3], \"b\": lista[i].valor}\n";
        out += "    return total\n";
        out += "}\n\n";
    }
    return out;
}

}  // namespace bench
