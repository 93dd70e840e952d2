/*
 * Tests the reader of Go library sources into an API table: stdPackage gives the parsed StdPackage
 * of a bundled library package or null, findFunc and findType look up functions by receiver and
 * name and struct types by name, and parseStdPackage reads any Go text. The tests compare recorded
 * signatures as type strings, feed gofmt-shaped and broken or cut text, and, when go is on PATH,
 * compare the whole table with the output of tools/stdapi_dump by way of dump, which writes the
 * same tab-separated notation.
 */
#include "types/std_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gogen/stdlib_texts.h"
#include "platform/process.h"
#include "support/files.h"

namespace {

using compiler::types::findFunc;
using compiler::types::findType;
using compiler::types::GoField;
using compiler::types::GoFunc;
using compiler::types::GoStruct;
using compiler::types::parseStdPackage;
using compiler::types::StdPackage;
using compiler::types::stdPackage;
using Types = std::vector<std::string>;

// The library packages under stdlib/; the loops over all packages, including the comparison with
// go/parser, cover only what is listed here.
const std::vector<std::string> kPackages = {"env", "fs", "http", "json", "postgres", "web"};

// Declaration forms beyond those of the library packages, all as gofmt may write
// them (plus one-line interface members), with traps for a reader that scans lines.
const std::string kForms = R"go(package forms

type (
	Pair[K comparable, V any] struct {
		Key   K `json:"key"`
		Value V
		next  *Pair[K, V]
	}
	Alias = struct{ A int }
	Grid  [4]struct{ X int }
	Node  struct {
		*Base
		io.Reader
		List[int]
		A, b, C int
		Items   []string
		Fixed   [N + 1]byte
		Ch      <-chan int
		Fn      func(a, b int) (n int, err error)
		Anon    struct{ X, Y int }
		Any     interface{ Len() int; ~int | string }
	}
)

type hidden struct{ A int }

// Not a declaration: func Fake() {
func Multi(
	a int,
	rest ...string,
) (ok bool) {
	s := `
func Raw() {`
	type Local struct{ A int }
	_ = s
	return true
}

func Generic[T any](xs []T, n [3]int) map[string][]T { return nil }
func (l *List[T]) Len() int                          { return 0 }
func Unnamed(int, pkg.Type, func(event js.Value)) (int, error)
func Chans(c chan<- int, d <-chan int) chan int { return nil }
func private()                                  {}

var x = func(a int) int { return a }

func Closure() func() (func(), int) { return nil }
)go";

// The notation of tools/stdapi_dump for one package.
std::string dump(const std::string& name, const StdPackage& package) {
    // Writes a header line, then one line per function with receiver, name, parameter count and
    // parameters, result count and results, then each type followed by its field lines. A plain
    // function with no parameters or results gives func\t\tAfter\t0\t0, where the empty receiver
    // makes the double tab. Lines follow vector order, so matching the tool also checks
    // declaration order.
    std::string out = "package\t" + name + "\n";
    for (const GoFunc& fn : package.funcs) {
        out += "func\t" + fn.receiver + "\t" + fn.name + "\t" + std::to_string(fn.params.size());
        for (const std::string& param : fn.params) out += "\t" + param;
        out += "\t" + std::to_string(fn.results.size());
        for (const std::string& result : fn.results) out += "\t" + result;
        out += "\n";
    }
    for (const GoStruct& type : package.types) {
        out += "type\t" + type.name + "\n";
        for (const GoField& field : type.fields) {
            out += "field\t" + type.name + "\t" + field.name + "\t" + field.type + "\n";
        }
    }
    return out;
}

struct FuncCase {
    std::string package;
    // A pointer receiver is stored with its leading *, as in *ServerHandle.
    std::string receiver;  // as stored
    std::string name;
    Types params;
    Types results;
};

void expectFunc(const StdPackage& package, const FuncCase& c) {
    // findFunc is asked with the receiver's leading * removed (List[T] for *List[T]), and the
    // stored receiver must still carry it afterwards.
    const std::string bare = c.receiver.empty() || c.receiver[0] != '*' ? c.receiver : c.receiver.substr(1);
    const GoFunc* fn = findFunc(package, bare, c.name);
    ASSERT_NE(fn, nullptr) << c.package << " " << c.receiver << "." << c.name;
    EXPECT_EQ(fn->name, c.name);
    EXPECT_EQ(fn->receiver, c.receiver) << c.name;
    EXPECT_EQ(fn->params, c.params) << c.package << " " << c.name;
    EXPECT_EQ(fn->results, c.results) << c.package << " " << c.name;
}

TEST(StdApi, SignaturesOfTheLibraryPackages) {
    // Types are kept as written, with ... for variadics, and function types appear without
    // parameter names.
    const std::vector<FuncCase> cases = {
        {"fs", "", "Read", {"string"}, {"Result"}},
        {"fs", "", "Write", {"string", "string"}, {"Result"}},
        {"fs", "", "Exists", {"string"}, {"bool"}},
        {"env", "", "Get", {"string"}, {"string"}},
        {"http", "", "Server", {}, {"*ServerHandle"}},
        {"http", "", "JSON", {"int", "any"}, {"Response"}},
        {"http", "*ServerHandle", "Route", {"string", "string", "func(Request) Response"}, {}},
        {"http", "*ServerHandle", "Get", {"string", "func() string"}, {}},
        {"http", "*ServerHandle", "ServeWeb", {}, {}},
        {"http", "Request", "Query", {"string"}, {"string"}},
        {"http", "Request", "Body", {}, {"string"}},
        {"json", "", "Decode", {"string"}, {"Result"}},
        {"json", "", "Encode", {"any"}, {"string"}},
        {"postgres", "", "Connect", {"string"}, {"ConnectResult"}},
        {"postgres", "*Connection", "Query", {"string", "...any"}, {"QueryResult"}},
        {"postgres", "*Connection", "Exec", {"string", "...any"}, {"ExecResult"}},
        {"postgres", "*Connection", "Close", {}, {}},
        {"web", "", "Fetch", {"string", "func(int, string)"}, {}},
        {"web", "", "Request", {"string", "string", "string", "func(int, string)"}, {}},
        {"web", "", "Save", {"string", "string"}, {"bool"}},
        {"web", "", "Label", {"string", "string", "string", "string"}, {}},
        {"web", "", "Wait", {}, {}},
    };
    for (const FuncCase& c : cases) {
        const StdPackage* package = stdPackage(c.package);
        ASSERT_NE(package, nullptr) << c.package;
        expectFunc(*package, c);
    }
}

// Each Result type differs only in the type of Value; an empty list means no field is recorded for
// that type.
TEST(StdApi, StructTypesWithTheirExportedFields) {
    struct Case {
        std::string package;
        std::string type;
        std::vector<std::pair<std::string, std::string>> fields;
    };
    const std::vector<Case> cases = {
        {"fs", "Result", {{"Ok", "bool"}, {"Value", "string"}, {"Error", "string"}}},
        {"json", "Result", {{"Ok", "bool"}, {"Value", "map[string]any"}, {"Error", "string"}}},
        {"postgres", "ConnectResult", {{"Ok", "bool"}, {"Value", "*Connection"}, {"Error", "string"}}},
        {"postgres", "QueryResult", {{"Ok", "bool"}, {"Value", "[]map[string]any"}, {"Error", "string"}}},
        {"postgres", "ExecResult", {{"Ok", "bool"}, {"Value", "int64"}, {"Error", "string"}}},
        {"postgres", "Connection", {}},
        {"http", "Request", {}},
        {"http", "Response", {}},
        {"http", "ServerHandle", {}},
    };
    for (const Case& c : cases) {
        const GoStruct* type = findType(*stdPackage(c.package), c.type);
        ASSERT_NE(type, nullptr) << c.package << "." << c.type;
        std::vector<std::pair<std::string, std::string>> fields;
        for (const GoField& field : type->fields) fields.emplace_back(field.name, field.type);
        EXPECT_EQ(fields, c.fields) << c.package << "." << c.type;
    }
    // The struct declared inside a function body of web is no type of the package.
    EXPECT_TRUE(stdPackage("web")->types.empty());
}

TEST(StdApi, LookupsFindOnlyWhatIsDeclared) {
    EXPECT_EQ(stdPackage("nope"), nullptr);
    EXPECT_EQ(stdPackage(""), nullptr);
    EXPECT_EQ(stdPackage("HTTP"), nullptr);
    const StdPackage* http = stdPackage("http");
    ASSERT_NE(http, nullptr);
    // Pointer equality shows that a second lookup returns the same table rather than reading the
    // package again.
    EXPECT_EQ(stdPackage("http"), http) << "read once and kept";

    // A method is no package function and belongs to its own type only.
    EXPECT_EQ(findFunc(*http, "", "Query"), nullptr);
    EXPECT_EQ(findFunc(*http, "ServerHandle", "Query"), nullptr);
    EXPECT_EQ(findFunc(*http, "Request", "Route"), nullptr);
    EXPECT_NE(findFunc(*http, "*ServerHandle", "Route"), nullptr);
    EXPECT_EQ(findFunc(*http, "ServerHandle", "route"), nullptr);
    // Text is a package function of http and of web, not a method.
    EXPECT_NE(findFunc(*http, "", "Text"), nullptr);
    EXPECT_EQ(findType(*http, "Text"), nullptr);
    EXPECT_EQ(findType(*http, "request"), nullptr);

    // Unexported functions, methods and types are left out everywhere.
    auto exported = [](const std::string& name) { return name[0] >= 'A' && name[0] <= 'Z'; };
    for (const std::string& name : kPackages) {
        const StdPackage* package = stdPackage(name);
        ASSERT_NE(package, nullptr) << name;
        for (const GoFunc& fn : package->funcs) EXPECT_TRUE(exported(fn.name)) << fn.name;
        for (const GoStruct& type : package->types) EXPECT_TRUE(exported(type.name)) << type.name;
    }
    for (const char* hidden : {"serveRoute", "newServer", "serve"}) {
        EXPECT_EQ(findFunc(*http, "ServerHandle", hidden), nullptr) << hidden;
    }
    for (const char* hidden : {"bearerMatches", "webFiles"}) EXPECT_EQ(findFunc(*http, "", hidden), nullptr) << hidden;
    // An exact count for web, so that any function added or lost there shows up here.
    EXPECT_EQ(stdPackage("web")->funcs.size(), 34u);
}

TEST(StdApi, ReadsTheDeclarationFormsGofmtWrites) {
    const StdPackage forms = parseStdPackage(kForms);
    const std::vector<FuncCase> cases = {
        {"forms", "", "Multi", {"int", "...string"}, {"bool"}},
        {"forms", "", "Generic", {"[]T", "[3]int"}, {"map[string][]T"}},
        {"forms", "*List[T]", "Len", {}, {"int"}},
        {"forms", "", "Unnamed", {"int", "pkg.Type", "func(js.Value)"}, {"int", "error"}},
        {"forms", "", "Chans", {"chan<- int", "<-chan int"}, {"chan int"}},
        {"forms", "", "Closure", {}, {"func() (func(), int)"}},
    };
    for (const FuncCase& c : cases) expectFunc(forms, c);
    // Equal counts show that Fake in the comment, Raw in the raw string, the unexported private
    // and the closure assigned to x are not read as functions.
    EXPECT_EQ(forms.funcs.size(), cases.size()) << dump("forms", forms);

    // Only Pair and Node are struct types: hidden is unexported, Alias is an alias, Grid is an
    // array, and Local lives inside a function body.
    ASSERT_EQ(forms.types.size(), 2u) << dump("forms", forms);
    const std::vector<GoField> pair = {{"Key", "K"}, {"Value", "V"}};
    EXPECT_EQ(forms.types[0].name, "Pair");
    ASSERT_EQ(forms.types[0].fields.size(), pair.size());
    // Embedded fields are named by their last part, the unexported b and next drop out, tags go
    // away, expressions lose their spaces, function types drop parameter names, and a struct field
    // list splits into one member per name.
    const std::vector<std::pair<std::string, std::string>> node = {
        {"Base", "*Base"},
        {"Reader", "io.Reader"},
        {"List", "List[int]"},
        {"A", "int"},
        {"C", "int"},
        {"Items", "[]string"},
        {"Fixed", "[N+1]byte"},
        {"Ch", "<-chan int"},
        {"Fn", "func(int, int) (int, error)"},
        {"Anon", "struct{X int; Y int}"},
        {"Any", "interface{Len() int; ~int | string}"},
    };
    std::vector<std::pair<std::string, std::string>> pairFields, nodeFields;
    for (const GoField& field : forms.types[0].fields) pairFields.emplace_back(field.name, field.type);
    for (const GoField& field : forms.types[1].fields) nodeFields.emplace_back(field.name, field.type);
    EXPECT_EQ(pairFields, (std::vector<std::pair<std::string, std::string>>{{"Key", "K"}, {"Value", "V"}}));
    EXPECT_EQ(forms.types[1].name, "Node");
    EXPECT_EQ(nodeFields, node);
}

// A declaration the reader cannot make sense of is left out, and the ones after it
// are still read; cut or nonsensical text never stops it.
TEST(StdApi, BrokenTextLeavesOutOnlyWhatCannotBeRead) {
    // Each broken declaration is followed by After, and the dump must hold After alone, so the
    // reader recovers after every one of them.
    for (const char* broken : {"func F(a int, b) {}", "func (a, b T) M() {}", "func F() int int {}",
                               "func F(a int) }}} {}", "type X struct { A, }", "type X struct { A int B int }",
                               "type X struct { A int `tag` `tag` }", ")))", "\"open", "'"}) {
        const StdPackage package = parseStdPackage(std::string(broken) + "\nfunc After() {}\n");
        EXPECT_EQ(dump("p", package), "package\tp\nfunc\t\tAfter\t0\t0\n") << broken;
    }

    std::vector<std::string> texts = {"func", "func (", "func F(", "type (", "type X struct {", "type X[", "func F[",
                                      "`open", "/* open", "\xff\xfe func", "func F() (a, b int"};
    for (const char* repeated : {"*", "(", "[]", "func(", "struct{A ", "map[", "[", "chan "}) {
        std::string deep = "func Deep(";
        // Nesting 10000 levels deep must still return, so each form checks that the reader
        // survives deep nesting without running out of stack.
        for (int i = 0; i < 10000; ++i) deep += repeated;
        texts.push_back(deep + "int)");
    }
    const StdPackage forms = parseStdPackage(kForms);
    // Every prefix of kForms is tried. Any function read from cut text must exist in the full
    // parse, so a cut never produces an invented name.
    for (std::size_t cut = 0; cut <= kForms.size(); ++cut) texts.push_back(kForms.substr(0, cut));
    for (const std::string& text : texts) {
        for (const GoFunc& fn : parseStdPackage(text).funcs) {
            EXPECT_NE(findFunc(forms, fn.receiver, fn.name), nullptr) << text;
        }
    }

    // Each library package cut at every line end reads as a part of the whole.
    for (const std::string& name : kPackages) {
        const std::string_view text = *compiler::stdlibText(name);
        const StdPackage whole = parseStdPackage(text);
        for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', end + 1)) {
            for (const GoFunc& fn : parseStdPackage(text.substr(0, end)).funcs) {
                const GoFunc* same = findFunc(whole, fn.receiver, fn.name);
                ASSERT_NE(same, nullptr) << name << " " << fn.name;
                // Parameters and results must match too: a package cut at a line end yields either
                // whole signatures or none.
                EXPECT_EQ(fn.params, same->params) << name << " " << fn.name;
                EXPECT_EQ(fn.results, same->results) << name << " " << fn.name;
            }
        }
    }
}

// go/parser reads the same packages (and the forms above) into the same API.
TEST(StdApi, AgreesWithGoParser) {
    // Skips rather than fails where Go is not installed.
    if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
    const support::TempDir temp("velora-std-api-");
    support::makeDirs(temp.path() + "/forms");
    support::writeFile(temp.path() + "/forms/lib.go", kForms);

    platform::ProcessSpec spec;
    spec.program = "go";
    // The tool takes the package folders as arguments and prints one dump per folder, in the order
    // the arguments are given.
    spec.args = {"run", std::string(VELORA_SOURCE_DIR) + "/tools/stdapi_dump/main.go"};
    std::string expected;
    for (const std::string& name : kPackages) {
        spec.args.push_back(std::string(VELORA_SOURCE_DIR) + "/stdlib/" + name);
        expected += dump(name, *stdPackage(name));
    }
    spec.args.push_back(temp.path() + "/forms");
    expected += dump("forms", parseStdPackage(kForms));
    spec.workDir = temp.path();  // outside every module: the tool needs Go's own packages only
    spec.stdoutMode = platform::Stream::Capture;
    spec.stderrMode = platform::Stream::Capture;
    const platform::ProcessResult result = platform::runProcess(spec);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // Standard output must equal the concatenated dumps of the library packages and of kForms,
    // byte for byte.
    EXPECT_EQ(result.out, expected);
}

}  // namespace
