// Generates a realistic Velora source of a given size for the benchmarks: enums,
// structs, a generic function, loops, conditions, strings with escapes and
// interpolation, lists, maps, comments and accented names. The text passes every
// check of the front end and translates to Go that compiles.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

inline std::string generateSource(std::size_t targetBytes) {
    std::string out;
    out.reserve(targetBytes + 1024);
    out += "fn main() {\n    print(calcular0([1, 2, 3], 1.5), Pedido0(1, \"a\", 2.0))\n}\n\n";
    for (std::size_t i = 0; out.size() < targetBytes; ++i) {
        const std::string n = std::to_string(i);
        out += "// Calcula o total do pedido " + n + " com desconto\n";
        out += "enum Estado" + n + " { Novo, Pago, Enviado }\n\n";
        out += "struct Pedido" + n + " {\n    id: int\n    descrição: string\n    preço: float\n}\n\n";
        out += "fn maior" + n + "[T](a: T, b: T) -> T {\n";
        out += "    if a > b {\n        return a\n    }\n    return b\n}\n\n";
        out += "pub fn calcular" + n + "(itens: []int, taxa: float) -> float {\n";
        out += "    let total = 0.0\n";
        out += "    let estado = Estado" + n + ".Pago\n";
        out += "    for item in itens {\n";
        out += "        if item >= 10 && item != 42 || taxa <= 1.5 {\n";
        out += "            total += taxa * 100.25 / 3.0\n";
        out += "        } else {\n";
        out += "            total -= 3.0\n";
        out += "        }\n";
        out += "    }\n";
        out += "    let limite = maior" + n + "[int](len(itens), 10)\n";
        out += "    let mensagem = f\"Total {total} para o pedido " + n + ": \\\"ok\\\"\\n\"\n";
        out += "    let mapa = {\"a\": [1, 2, 3], \"b\": itens[0]}\n";
        out += "    print(mensagem, estado, limite, mapa)\n";
        out += "    return total\n";
        out += "}\n\n";
    }
    return out;
}

}  // namespace bench
