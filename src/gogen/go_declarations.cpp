// Functions, methods and records. Public names, record fields and methods take an
// upper-case first letter so Go exports them; fields keep their written name for JSON.
#include "gogen/emitter.h"
#include "support/text.h"
#include "support/unicode.h"
#include "support/utf8.h"

namespace compiler {

void appendUpperFirst(GoText& out, std::string_view name) {
    if (name.empty()) return;
    const auto first = static_cast<unsigned char>(name[0]);
    if (first < 0x80) {
        out += (first >= 'a' && first <= 'z') ? static_cast<char>(first - 'a' + 'A') : name[0];
        out += name.substr(1);
        return;
    }
    const support::DecodedRune rune = support::decodeRune(name);
    if (rune.rune == support::kReplacementChar && rune.width == 1) {
        out += name;  // a stray byte has no case; keep the name as it is
        return;
    }
    std::string upper;  // at most four bytes, so no allocation
    support::appendRune(upper, support::toUpper(rune.rune));
    out += upper;
    out += name.substr(static_cast<std::size_t>(rune.width));
}

void emitter::writeExportedName(std::string_view name) {
    if (!name.empty() && name[0] == '_' && isGoReservedName(name)) out_ += kGoRenamePrefix;
    appendUpperFirst(out_, name);
}

// A method is written as a function with a capitalised name and the pointer receiver
// `self`; `receiver` is empty for a plain function.
void emitter::genFunction(const Node& node, std::string_view receiver) {
    const NodeList& children = node.Children;
    const std::size_t scope = shadows_.size();  // the parameters' scope
    out_ += "func ";
    std::string_view name = node.Value;
    if (!receiver.empty()) {
        out_ += "(self *";
        writeName(receiver);
        out_ += ") ";
        writeExportedName(name);
    } else if (support::hasPrefix(name, "pub ")) {
        name.remove_prefix(4);
        writeExportedName(name);
    } else {
        writeName(name);
    }
    out_ += '(';
    const Node* result = nullptr;
    bool firstParam = true;
    for (std::size_t i = 0; i + 1 < children.size(); ++i) {
        if (children[i].Kind == NodeKind::Result) {
            result = &children[i];
            continue;
        }
        if (!firstParam) out_ += ", ";
        firstParam = false;
        gen(children[i]);
    }
    out_ += ") ";
    if (result != nullptr) gen(*result);
    out_ += ' ';
    genBlock(children.back(), result != nullptr ? node.Line : 0);
    shadows_.resize(scope);
}

void emitter::genRecord(const Node& node) {
    out_ += "type ";
    writeName(node.Value);
    out_ += " struct {\n";
    for (const Node& member : node.Children) {
        if (member.Kind == NodeKind::Method) continue;
        // Fields of a record the checks made share its line and need no mark.
        if (member.Line != node.Line) markLine(member.Line);
        gen(member);
        out_ += '\n';
    }
    out_ += "}\n";
    bool first = true;
    for (const Node& member : node.Children) {
        if (member.Kind != NodeKind::Method) continue;
        if (!first) out_ += '\n';
        first = false;
        markDeclaration(member.Line);
        genFunction(member, node.Value);
    }
}

void emitter::genField(const Node& node) {
    writeExportedName(node.Value);
    out_ += ' ';
    gen(node.Children[0]);
    out_ += " `json:";
    appendGoQuoted(out_, node.Value);
    out_ += '`';
}

}  // namespace compiler
