// gen(): the Go text of statements and expressions. Operator expressions are fully
// parenthesised so the language's own grouping survives Go's precedence.
#include <algorithm>
#include <string>

#include "gogen/emitter.h"
#include "gogen/number_literals.h"
#include "support/text.h"

namespace compiler {

// Each case appends straight to out_ and returns; a kind with no case reaches fail, which throws,
// so no partial text for that node is kept.
void emitter::gen(const Node& node) {
    const NodeList& children = node.Children;
    switch (node.Kind) {
        case NodeKind::Fn:
            genFunction(node, {});
            return;
        case NodeKind::Param:
            writeName(node.Value);
            out_ += ' ';
            gen(children[0]);
            // The parameter is declared after its type is written, and it stays in shadows_ until
            // genFunction cuts the list back at the end of the function.
            declareLocal(node.Value);
            return;
        case NodeKind::Result:
            gen(children[0]);
            return;
        case NodeKind::Block:
            genBlock(node, 0);
            return;
        case NodeKind::Let:
        case NodeKind::Const:
            genLet(node);
            return;
        case NodeKind::If:
            out_ += "if ";
            gen(children[0]);
            out_ += ' ';
            gen(children[1]);
            if (children.size() > 2) {
                out_ += " else ";
                // An else-if shares the line of the closing brace before it in Go.
                if (children[2].Kind == NodeKind::If) markLineInline(children[2].Line);
                gen(children[2]);
            }
            return;
        case NodeKind::While:
            out_ += "for ";
            gen(children[0]);
            out_ += ' ';
            gen(children[1]);
            return;
        // The loop variable is declared only after the range expression is written, so that
        // expression still sees an exported function of the same name while the body sees the
        // local; the resize then ends its scope.
        case NodeKind::For: {
            out_ += "for _, ";
            writeName(node.Value);
            out_ += " := range ";
            gen(children[0]);
            out_ += ' ';
            const std::size_t scope = shadows_.size();
            declareLocal(node.Value);
            gen(children[1]);
            shadows_.resize(scope);
            return;
        }
        // Values are joined with ", "; with no children this writes "return " alone.
        case NodeKind::Return:
            out_ += "return ";
            genJoined(children, 0, children.size(), ", ");
            return;
        case NodeKind::Break:
            out_ += "break";
            return;
        case NodeKind::Continue:
            out_ += "continue";
            return;
        case NodeKind::Assign:
            gen(children[0]);
            out_ += ' ';
            out_ += node.Value;
            out_ += ' ';
            gen(children[1]);
            return;
        case NodeKind::Expr:
            gen(children[0]);
            return;
        case NodeKind::Struct:
        case NodeKind::Class:
            genRecord(node);
            return;
        case NodeKind::Field:
            genField(node);
            return;
        case NodeKind::Enum:
            out_ += "type ";
            writeName(node.Value);
            out_ += " int";
            return;
        case NodeKind::EnumValue:
            writeName(node.Value);
            out_ += '(';
            out_ += children[0].Value;
            out_ += ')';
            return;
        // A token that starts with a quote is a string token; any other literal is taken as a
        // number and rewritten by goNumberLiteral.
        case NodeKind::Literal:
            if (!node.Value.empty() && node.Value[0] == '"') {
                appendGoStringToken(out_, node.Value);
            } else {
                out_ += goNumberLiteral(node.Value);
            }
            return;
        case NodeKind::Name:
            genName(node.Value.str());
            return;
        case NodeKind::Unary:
            out_ += '(';
            out_ += node.Value;
            gen(children[0]);
            out_ += ')';
            return;
        case NodeKind::Binary:
            out_ += '(';
            gen(children[0]);
            out_ += ' ';
            out_ += node.Value;
            out_ += ' ';
            gen(children[1]);
            out_ += ')';
            return;
        case NodeKind::Index:
            gen(children[0]);
            out_ += '[';
            gen(children[1]);
            out_ += ']';
            return;
        case NodeKind::Member:
            genMember(node);
            return;
        case NodeKind::Call:
            genCall(node);
            return;
        case NodeKind::List:
            genList(node);
            return;
        case NodeKind::Map:
            // Keys and values come from Pair children, so every map literal is written with string
            // keys and any values.
            out_ += "map[string]any{";
            genJoined(children, 0, children.size(), ", ");
            out_ += '}';
            return;
        case NodeKind::Pair:
            gen(children[0]);
            out_ += ": ";
            gen(children[1]);
            return;
        case NodeKind::Interpolation:
            genInterpolation(node);
            return;
        case NodeKind::Type:
            genType(node);
            return;
        default:
            fail(node, "nó desconhecido: " + std::string(kindName(node.Kind)));
    }
}

// Locals declared by the block's statements are pushed onto shadows_ and dropped by the resize at
// the end, so they stop hiding exports once the block closes.
void emitter::genBlock(const Node& block, int closingLine) {
    const std::size_t scope = shadows_.size();
    // An empty block is written as gofmt writes it, so that the lines after it keep
    // their count.
    out_ += "{\n";
    for (const Node& statement : block.Children) {
        // Each statement gets its line mark before its text, so a directive is written only where
        // the Go line count would otherwise drift from the source.
        markLine(statement.Line);
        gen(statement);
        out_ += '\n';
    }
    if (closingLine != 0) markLine(closingLine);
    out_ += '}';
    shadows_.resize(scope);
}

// Writes nodes[from, to) with the separator only between items; an empty range writes nothing, and
// genCall starts at 1 to skip the callee.
void emitter::genJoined(const NodeList& nodes, std::size_t from, std::size_t to,
                        std::string_view separator) {
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out_ += separator;
        gen(nodes[i]);
    }
}

// Borrows out_ as scratch: the node's text is copied out and then cut off, so out_ holds the same
// text afterwards as before the call.
std::string emitter::textOf(const Node& node) {
    const std::size_t mark = out_.size();
    gen(node);
    std::string text(out_.since(mark));
    out_.truncate(mark);
    return text;
}

// An own export that no local in scope hides is written under its Go name; the length mask turns
// most other names away before the hashed lookup, and shadows_ holds only locals that share an
// export's name, so its linear search stays short.
void emitter::genName(std::string_view name) {
    if (exportLengths_.mayHold(name.size())) {
        const std::size_t exported = ownExports_.indexOf(name);
        if (exported != NameSet::npos && std::find(shadows_.begin(), shadows_.end(), name) == shadows_.end()) {
            writeName(ownGoNames_[exported]);
            return;
        }
    }
    // No declaration can hide an import alias, so the name is the alias.
    if (aliasLengths_.mayHold(name.size())) markImportUsed(name);
    writeName(name);
}

// A name that is not an import alias changes nothing; the used flag later decides whether the
// import is written by name or blank.
void emitter::markImportUsed(std::string_view alias) {
    const auto imported = imports_.find(alias);
    if (imported != imports_.end()) imported->second.used = true;
}

// Only names that collide with an export are pushed, since no other local can hide anything; a
// repeated name is pushed again and the scope's resize removes it with the rest.
void emitter::declareLocal(std::string_view name) {
    if (exportLengths_.mayHold(name.size()) && ownExports_.count(name) > 0) shadows_.push_back(name);
}

// More than one child means a declared type, handled by genTypedDeclaration; otherwise the value
// alone gives either a Go const or a := declaration.
void emitter::genLet(const Node& node) {
    if (node.Children.size() > 1) {
        genTypedDeclaration(node);
        declareLocal(node.Value);
        return;
    }
    if (node.Kind == NodeKind::Const) {
        out_ += "const ";
        writeName(node.Value);
        out_ += " = ";
    } else {
        writeName(node.Value);
        out_ += " := ";
    }
    gen(node.Children[0]);
    declareLocal(node.Value);  // the value is read before the name exists
}

// The callee is written first and its text then inspected: print, assert and parallel are replaced
// by helper names, and the flags tell the file assembly which support code to add.
void emitter::genCall(const Node& node) {
    const NodeList& children = node.Children;
    const Node& callee = children[0];
    const std::size_t mark = out_.size();
    gen(callee);
    // Only a name callee can translate to a bare word such as print or a record name;
    // every other callee yields text with punctuation.
    bool construction = false;
    if (callee.Kind == NodeKind::Name) {
        const std::string_view written = out_.since(mark);
        if (written == "print") {
            needsFmt_ = true;
            out_.truncate(mark);
            out_ += "fmt.Println";
        } else if (written == "assert") {
            needsAssert_ = true;
            out_.truncate(mark);
            out_ += "velAssert";
            out_ += suffix_;
        } else if (written == "parallel") {
            needsParallel_ = true;
            out_.truncate(mark);
            out_ += "velParallel";
            out_ += suffix_;
        } else {
            // A record Go reserves (error -> __vr_n_error) is known by its own name.
            const bool renamed = written.size() == kGoRenamePrefix.size() + callee.Value.size() &&
                                 support::hasPrefix(written, kGoRenamePrefix);
            // For example, a record named error is written as kGoRenamePrefix followed by error;
            // the length and prefix test recovers "error" for the lookup, while an ordinary record
            // name is looked up as written.
            construction = isRecord(renamed ? std::string_view(callee.Value) : written);
        }
    }
    // A record's call becomes a composite literal, so Point(1, 2) is written Point{1, 2}; any
    // other call keeps its parentheses.
    out_ += construction ? '{' : '(';
    genJoined(children, 1, children.size(), ", ");
    out_ += construction ? '}' : ')';
}

void emitter::genMember(const Node& node) {
    const Node& object = node.Children[0];
    const std::string member = node.Value.str();
    // An object name that is an import alias makes the member a lookup in that module's table, and
    // a member missing there stops the translation; gen(object) then goes through genName, which
    // marks the import used.
    if (object.Kind == NodeKind::Name) {
        const auto alias = imports_.find(object.Value.str());
        if (alias != imports_.end()) {
            const MemberTable& members = *alias->second.members;
            const auto goName = members.find(member);
            if (goName == members.end()) fail(node, object.Value + "." + member + " não é exportado");
            gen(object);
            out_ += '.';
            writeName(goName->second);
            return;
        }
    }
    gen(object);
    out_ += '.';
    // A member that is a known field or method name, or a library method word, is written with an
    // upper-case first letter to match the exported Go name; any other member keeps its name,
    // renamed only if Go reserves it.
    if (members_.count(member) > 0 || isLibraryMethodWord(member)) {
        writeExportedName(member);
    } else {
        writeName(member);
    }
}

}  // namespace compiler
