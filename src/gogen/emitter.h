// The state of one translation and the node-by-node rewrite into Go text. Every rule
// appends to one output text; a violation throws and no partial text survives.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gogen/go_names.h"
#include "gogen/std_members.h"
#include "gogen/translate.h"

namespace compiler {

// Text under construction. A translation is nearly all short appends, for which
// std::string makes an out-of-line call each; here the common case, with room left, is
// inline. The text lives in a std::string whose size runs a little ahead of what is
// written, so that the finished file is handed over without a copy.
class GoText {
public:
    GoText() { resizeTo(kInitialCapacity); }
    GoText(const GoText&) = delete;
    GoText& operator=(const GoText&) = delete;

    // Room for `capacity` bytes in all, taken from the system only as it is written.
    void reserve(std::size_t capacity) {
        const std::size_t used = size();
        text_.reserve(capacity);
        repoint(used);
    }

    GoText& operator+=(std::string_view text) {
        if (text.size() > static_cast<std::size_t>(limit_ - end_)) grow(text.size());
        copy(end_, text);
        end_ += text.size();
        return *this;
    }
    GoText& operator+=(char c) {
        if (end_ == limit_) grow(1);
        *end_++ = c;
        return *this;
    }

    std::size_t size() const noexcept { return static_cast<std::size_t>(end_ - text_.data()); }
    std::string_view view() const noexcept { return {text_.data(), size()}; }
    // The text written since size() was `mark`.
    std::string_view since(std::size_t mark) const noexcept { return view().substr(mark); }
    // Drops what was written since size() was `mark`.
    void truncate(std::size_t mark) noexcept { end_ = text_.data() + mark; }
    void clear() noexcept { end_ = text_.data(); }

    // The text with `header` in front of it; the GoText is left empty.
    std::string take(std::string_view header) {
        text_.resize(size());
        text_.insert(0, header);
        std::string taken = std::move(text_);
        text_.clear();
        resizeTo(kInitialCapacity);
        return taken;
    }

private:
    static constexpr std::size_t kInitialCapacity = 256;
    // Within reserved room the size grows by this much at a time, so that little is
    // filled ahead of the writing.
    static constexpr std::size_t kStep = 64 * 1024;

    // Most texts are names and keywords of a few bytes, for which a call to memcpy
    // costs more than the copy: up to 16 bytes are copied as two overlapping pieces.
    static void copy(char* to, std::string_view text) noexcept {
        const char* from = text.data();
        const std::size_t n = text.size();
        if (n > 16) {
            std::memcpy(to, from, n);
        } else if (n >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + n - 8, from + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + n - 4, from + n - 4, 4);
        } else if (n > 0) {  // an empty view may hold null, which memcpy may not take
            to[0] = from[0];
            to[n / 2] = from[n / 2];
            to[n - 1] = from[n - 1];
        }
    }

    void grow(std::size_t extra) {
        const std::size_t used = size();
        const std::size_t wanted = used + extra;
        if (wanted <= text_.capacity()) {
            resizeTo(std::min(text_.capacity(), std::max(wanted, text_.size() + kStep)), used);
        } else {
            resizeTo(std::max(text_.size() * 2, wanted), used);
        }
    }
    void resizeTo(std::size_t bytes, std::size_t used = 0) {
        text_.resize(bytes);
        repoint(used);
    }
    void repoint(std::size_t used) noexcept {
        end_ = text_.data() + used;
        limit_ = text_.data() + text_.size();
    }

    std::string text_;
    char* end_ = nullptr;
    char* limit_ = nullptr;
};

// The lengths of a set of names. A name whose length is not among them is not in the
// set, which spares most lookups of local names the hashing.
class LengthMask {
public:
    void add(std::size_t length) noexcept { bits_ |= bit(length); }
    bool mayHold(std::size_t length) const noexcept { return (bits_ & bit(length)) != 0; }

private:
    static constexpr std::uint64_t bit(std::size_t length) noexcept {
        return std::uint64_t{1} << (length < 63 ? length : 63);
    }
    std::uint64_t bits_ = 0;
};

class emitter {
public:
    emitter(const ModuleExports& exports, const NameSet& records,
            const NameSet& members, const std::string& path, const std::string& module,
            const EnumTable& enums);

    // Room for a Go text of `bytes`.
    void reserve(std::size_t bytes) { out_.reserve(bytes); }

    // The whole unformatted Go file for `tree`, whose header lines imported `imports`.
    // `beforeStatement`, when given, sees each top-level statement, in order, just
    // before it is translated.
    std::string translate(const std::vector<std::string>& imports, const Node& tree,
                          const std::function<void(const Node&)>& beforeStatement = {});

    // Appends the Go text of `node`.
    void gen(const Node& node);

private:
    // File-level steps (translate.cpp).
    struct ImportLine {
        std::string alias;  // as imported; empty for a package the generated code needs
        std::string line;   // what follows "import ", for example: json "velapp/stdlib/json"
    };
    std::vector<ImportLine> registerImports(const std::vector<std::string>& imports);
    struct FunctionSummary {
        bool any = false;
        bool hasMain = false;
    };
    FunctionSummary checkFunctions(const Node& tree) const;
    std::string assemble(const std::vector<ImportLine>& imports);

    // Statements and expressions (go_emitter.cpp).
    void genJoined(const NodeList& nodes, std::size_t from, std::size_t to, std::string_view separator);
    void genName(std::string_view name);
    // A velora name as a Go identifier: renamed when Go reserves it (go_names.h).
    void writeName(std::string_view name) {
        if (isGoReservedName(name)) out_ += kGoRenamePrefix;
        out_ += name;
    }
    // A field, method or public function: the name with its first letter upper-cased.
    // That leaves a leading "_" as it is, so `_` and the renamed forms are renamed here
    // too.
    void writeExportedName(std::string_view name);
    // An import alias met in the Go text: its import is needed.
    void markImportUsed(std::string_view alias);
    // A parameter, loop variable or local from here to the end of its scope (see
    // shadows_); scopes end by cutting shadows_ back to its size at their start.
    void declareLocal(std::string_view name);
    void genLet(const Node& node);
    void genCall(const Node& node);
    void genMember(const Node& node);

    // Functions and records (go_declarations.cpp).
    void genFunction(const Node& node, std::string_view receiver);
    void genRecord(const Node& node);
    void genField(const Node& node);

    // Line directives (line_directives.cpp). markLine is called where a Go line
    // starts, markLineInline before a token inside one; both write a directive only
    // when the Go text would not already stand at `line`. That count holds because
    // gofmt keeps the line structure of the text written here; forgetLine makes the
    // next mark write its directive.
    void prepareLineDirectives();
    int impliedLine();
    void markLine(int line);
    void markDeclaration(int line);
    void markLineInline(int line);
    void markSupportCode();
    void forgetLine() noexcept { impliedLine_ = 0; }
    // A block's statements, each at its line; the closing brace at `closingLine` when
    // that is not 0 (a function with a result: Go reports a missing return there).
    void genBlock(const Node& block, int closingLine);

    // Types, typed declarations and list literals (go_types.cpp).
    void genType(const Node& node);
    void markLibraryType(std::string_view name);
    void genTypedDeclaration(const Node& node);
    void genArrayDeclaration(const Node& node, const std::string& type, const Node& list);
    void genList(const Node& node, std::string_view declared = {});

    // Interpolated strings (interpolation.cpp).
    void genInterpolation(const Node& node);

    bool isRecord(std::string_view name) const {
        return recordLengths_.mayHold(name.size()) && records_.contains(name);
    }

    // The Go text of `node` as a separate string (for short texts such as types).
    std::string textOf(const Node& node);

    [[noreturn]] void fail(const Node& at, std::string_view message) const;

    const ModuleExports& exports_;
    // Hashed copies of the module's exports (their Go names by the same index) and enum
    // names: every name and type in the file is looked up, and an ordered map of a large
    // module costs many long compares.
    NameSet ownExports_;
    std::vector<std::string_view> ownGoNames_;
    NameSet enumNames_;
    // Locals in scope that have the name of one of the module's public functions, which
    // they hide: such a name is then written as it is, not as the exported function.
    std::vector<std::string_view> shadows_;
    const NameSet& records_;
    LengthMask exportLengths_;
    LengthMask enumLengths_;
    LengthMask recordLengths_;
    const NameSet& members_;
    const std::string& path_;
    const std::string& module_;
    struct ImportedModule {
        const MemberTable* members;
        bool used = false;  // an unused one is imported blank, which Go accepts
    };
    std::map<std::string, ImportedModule, std::less<>> imports_;  // by alias
    LengthMask aliasLengths_;
    std::string suffix_;
    bool needsFmt_ = false;
    bool needsAssert_ = false;
    bool needsParallel_ = false;
    GoText out_;
    // "//line <path>:" and "/*line <path>:", empty when the path cannot be written so.
    std::string lineDirective_;
    std::string inlineDirective_;
    int impliedLine_ = 0;          // the source line of the Go text at countedUpTo_, 0 if unknown
    std::size_t countedUpTo_ = 0;  // how much of out_ impliedLine_ accounts for
    // The text and the format of an interpolation, kept to reuse their storage.
    GoText content_;
    GoText format_;
};

// Appends a velora string token (quotes and escapes as written) as a Go string literal
// holding the same bytes.
void appendGoStringToken(GoText& out, std::string_view token);

// Sets `value` to the value of the Go string literal `literal`, as support::unquote
// does; false when the literal is not valid Go.
bool unquoteGoString(std::string_view literal, GoText& value);

// Appends `text` quoted as Go's strconv.Quote writes it.
void appendGoQuoted(GoText& out, std::string_view text);

// Appends `name` with its first character upper-cased (Unicode simple mapping).
void appendUpperFirst(GoText& out, std::string_view name);

}  // namespace compiler
