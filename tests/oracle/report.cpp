/*
 * Prints the oracle's results to standard output and accumulates the counts behind them.
 * Tally::add bumps one Counts field, chosen by member pointer, in the run total and under each
 * operator the mutant lists. printTally later reads those maps back as a table and lists the
 * labels gathered for each disagreement kind. report composes printHeader, the two verdicts and
 * printSource for one mutant.
 */
#include "oracle/report.h"

#include <iomanip>
#include <iostream>

namespace oracle {

// field picks the counter, e.g. &Counts::accepted; a mutant with two operators adds one to the
// total and one under each operator, so operator rows can sum to more than the total.
void Tally::add(const Mutant& m, std::size_t Counts::*field) {
    ++(total.*field);
    // operator[] creates a zeroed Counts the first time an operator name appears.
    for (std::string_view op : m.operators) ++(byOperator[std::string(op)].*field);
}

void printHeader(const Mutant& m, std::string_view title) {
    std::cout << "\n== " << title << ": " << labelOf(m) << " ==\n"
              << "programa: " << m.origin->name << " (alvo " << m.project.target << "), arquivo " << m.file << "\n";
    for (const std::string& mutation : m.mutations) std::cout << "mutação: " << mutation << "\n";
}

void printSource(const Mutant& m) {
    std::cout << "--- " << m.file << " ---\n" << numbered(m.project.files.at(m.file)) << "---" << std::endl;
}

void report(const Mutant& m, const GoVerdict& go, std::string_view title) {
    printHeader(m, title);
    // Both messages have the mutant's project directory removed, so the text does not depend on
    // where the run wrote its files.
    std::cout << "velora (com tipos): "
              << (m.accepted ? std::string("aceitou") : "recusou: " + withoutProjectDir(m.typeError, m.projectDir))
              << "\n";
    std::cout << "go build (sem tipos): " << (go.builds ? "compilou" : "falhou:") << "\n";
    if (!go.builds) std::cout << withoutProjectDir(go.messages, m.projectDir);
    printSource(m);
}

void printTally(const Tally& tally, bool byOperator) {
    if (byOperator) {
        std::cout << "\npor mutação (programas / recusados antes / aceitos / recusados pelos tipos / divergências):\n";
        for (const auto& [name, c] : tally.byOperator) {
            // Padded by characters, not bytes: the names are UTF-8.
            std::size_t width = 0;
            // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), i.e. code points:
            // "mutação" is 9 bytes but 7 characters, so it gets 11 spaces to reach column 18.
            // Names of 18 or more characters get no padding.
            for (const char ch : name) width += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
            std::cout << "  " << name << std::string(width < 18 ? 18 - width : 0, ' ') << std::setw(6) << c.programs
                      << std::setw(6) << c.refusedEarlier << std::setw(6) << c.accepted << std::setw(6)
                      << c.refusedByTypes << std::setw(6) << c.disagreements << "\n";
        }
    }
    if (!tally.kinds.empty()) {
        std::cout << "\nespécies de divergência:\n";
        for (const auto& [kind, labels] : tally.kinds) {
            std::cout << "  " << labels.size() << " × " << kind << "\n   ";
            // At most 12 labels are listed per kind, and ", ..." marks any beyond them.
            for (std::size_t k = 0; k < labels.size() && k < 12; ++k) std::cout << (k > 0 ? ", " : " ") << labels[k];
            std::cout << (labels.size() > 12 ? ", ...\n" : "\n");
        }
    }
}

}  // namespace oracle
