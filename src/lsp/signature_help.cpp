// textDocument/signatureHelp: the heading of the function, method or record whose
// call's parentheses hold the cursor, and which argument it is in (commas outside
// nested brackets and strings counted).
#include <algorithm>
#include <vector>

#include "lsp/language_words.h"
#include "lsp/members.h"
#include "lsp/requests.h"
#include "lsp/scope.h"
#include "lsp/tree_text.h"

namespace lsp {
namespace {

using compiler::Node;
using compiler::NodeKind;

struct OpenCall {
    std::size_t paren = 0;  // the "(" of the call
    int commas = 0;
    std::string closers;  // what closes the brackets open at the cursor, up to the statement
};

// The innermost call whose "(" is open at `end`, read from the start of the text.
std::optional<OpenCall> openCallAt(std::string_view text, std::size_t end) {
    struct Open {
        char bracket;
        std::size_t at;
        int commas;
    };
    std::vector<Open> open;
    for (std::size_t i = 0; i < end; ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < end && text[i] != '"' && text[i] != '\n'; ++i) {
                if (text[i] == '\\') ++i;
            }
        } else if (c == '/' && i + 1 < end && text[i + 1] == '/') {
            while (i < end && text[i] != '\n') ++i;
        } else if (c == '(' || c == '[' || c == '{') {
            open.push_back({c, i, 0});
        } else if ((c == ')' || c == ']' || c == '}') && !open.empty()) {
            open.pop_back();
        } else if (c == ',' && !open.empty()) {
            ++open.back().commas;
        }
    }
    // Inside a list literal among the arguments the call still counts; a block ends
    // the search.
    std::optional<OpenCall> call;
    std::string closers;
    for (auto it = open.rbegin(); it != open.rend() && it->bracket != '{'; ++it) {
        if (it->bracket == '(' && !call) call = OpenCall{it->at, it->commas, ""};
        closers += it->bracket == '(' ? ')' : ']';
    }
    if (call) call->closers = closers;
    return call;
}

struct Signature {
    std::string label;
    std::vector<std::string> params;
};

bool typesFile(const Program& program, const std::string& path) {
    const ProgramFile* file = program.file(path);
    return file != nullptr && file->source && *file->source < program.typedSources;
}

std::optional<Signature> heading(const std::string& label) {
    if (label.empty()) return std::nullopt;
    return Signature{label, parameterTexts(label)};
}

std::optional<Signature> resolve(const Program* program, std::size_t file, const std::vector<std::string>& imports,
                                 const std::vector<std::string>& chain, int line) {
    if (chain.size() == 1) {
        const std::string& name = chain.front();
        for (const Builtin& builtin : kBuiltins) {
            if (builtin.name == name) return heading(std::string(builtin.signature));
        }
        if (program == nullptr) return std::nullopt;
        const std::string& module = program->files[file].module;
        if (const std::optional<RecordRef> record = recordNamed(*program, module, name)) {
            // A record is built from its fields, in order.
            Signature signature{name + "(", {}};
            for (const Member& member : recordMembers(*program, *record)) {
                if (!member.isField) continue;
                signature.params.push_back(member.name + ": " + member.detail);
                signature.label += (signature.params.size() > 1 ? ", " : "") + signature.params.back();
            }
            signature.label += ")";
            return signature;
        }
        for (std::size_t i = 0; i < program->typedSources; ++i) {
            const compiler::Source& source = program->sources[i];
            if (source.Module != module) continue;
            for (const Node& statement : source.Tree.Children) {
                if (statement.Kind != NodeKind::Fn) continue;
                const std::optional<std::string_view> slice = nameSlice(source, statement);
                if (slice && *slice == name) return heading(signatureText(source.Body.view(), *nameOffset(source, statement)));
            }
        }
        return std::nullopt;
    }
    if (program == nullptr) return std::nullopt;
    const std::vector<std::string> receiver(chain.begin(), chain.end() - 1);
    for (const Member& member : membersAfter(*program, file, imports, receiver, line)) {
        if (member.callable && member.name == chain.back()) return heading(member.detail);
    }
    return std::nullopt;
}

}  // namespace

nlohmann::json signatureHelp(Context& context, const nlohmann::json& params) {
    const std::string path = documentPath(params);
    const Position position = documentPosition(params);
    const Project& project = context.workspace.fresh(path, context.notifications);
    const std::string text = documentText(context, path);
    const LineIndex lines(text);
    const std::size_t offset = lines.offset(position);
    const std::optional<OpenCall> call = openCallAt(text, offset);
    if (!call) return nullptr;
    // The callee ends before "(", after the type argument of a generic call: f[int](.
    std::size_t end = call->paren;
    while (end > 0 && text[end - 1] == ' ') --end;
    if (end > 0 && text[end - 1] == ']') {
        const std::size_t open = text.rfind('[', end - 1);
        if (open == std::string::npos) return nullptr;
        end = open;
    }
    const std::vector<std::string> chain = chainBefore(text, end);
    if (chain.empty()) return nullptr;
    // While the call is being typed its brackets are open and the file does not
    // parse: it is read again with them closed at the cursor.
    const Program* program = Workspace::programFor(project, path);
    std::unique_ptr<Program> variant;
    if (program == nullptr || !typesFile(*program, path)) {
        std::string patched = text;
        patched.insert(offset, call->closers);
        variant = context.workspace.analyzeWith(project, path, patched);
        program = variant != nullptr && typesFile(*variant, path) ? variant.get() : typedProgram(project, path);
    }
    const std::size_t file = program != nullptr ? program->fileIndex(path) : 0;
    const std::optional<Signature> signature =
        resolve(program, file, importsOf(text), chain, lines.position(offset).line + 1);
    if (!signature) return nullptr;
    nlohmann::json parameters = nlohmann::json::array();
    for (const std::string& parameter : signature->params) parameters.push_back({{"label", parameter}});
    // Every argument from the last parameter on belongs to it when it takes many (...T).
    int active = call->commas;
    if (!signature->params.empty() && signature->params.back().find("...") != std::string::npos) {
        active = std::min(active, static_cast<int>(signature->params.size()) - 1);
    }
    return {{"signatures", nlohmann::json::array({{{"label", signature->label}, {"parameters", parameters}}})},
            {"activeSignature", 0},
            {"activeParameter", active}};
}

}  // namespace lsp
