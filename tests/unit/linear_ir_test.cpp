// The linear IR: lowering of small entry files (exact JSON and every message with its
// line), the literal rule, and Verify over modules built by hand.
#include <gtest/gtest.h>

#include <functional>

#include "error_of.h"
#include "ir/ir.h"
#include "support/files.h"
#include "syntax/source.h"

namespace {

// Each test gets a fresh fixture, and so a new temporary folder. Every program under test is
// written there as main.vel and lowered from that path.
class LinearIR : public ::testing::Test {
protected:
    support::TempDir temp{"velora-linear-ir-"};
    // The entry file's path. Both lower and the Read tests use it, so they always look at the same
    // file.
    std::string mainPath() const { return temp.path() + "/main.vel"; }

    // Overwrites main.vel with the given text and lowers it. The second element is the failure
    // text, empty when lowering succeeded. The first element holds whatever was lowered, whether
    // or not lowering failed.
    std::pair<ir::Module, std::string> lower(const std::string& content) {
        support::writeFile(mainPath(), content);
        return compiler::LowerIR(mainPath());
    }
    // The JSON of a program that must lower without error.
    std::string json(const std::string& content) {
        auto [module, failure] = lower(content);
        EXPECT_EQ(failure, "");
        // WriteJSON runs even after a failure, so a failing program shows both the failed
        // expectation above and the JSON of what was lowered.
        return ir::WriteJSON(module);
    }
};

// Value IDs are numbered from 1 in the order values are made: the constants 1 and 2, then their
// sum as 3. print takes no result. The ret a void function gets at its end carries the line of fn
// main, which is 2 because the text starts with a blank line.
TEST_F(LinearIR, PrintOfSumGetsConstantsAddAndFinalRetAtTheFunctionLine) {
    EXPECT_EQ(json("\nfn main() {\n    print(1 + 2)\n}\n"), R"({
  "Version": 1,
  "Functions": [
    {
      "Name": "main",
      "Params": null,
      "Return": "void",
      "Instructions": [
        {
          "Op": "const",
          "Result": {
            "ID": 1,
            "Type": "i64"
          },
          "Literal": "1",
          "Line": 3
        },
        {
          "Op": "const",
          "Result": {
            "ID": 2,
            "Type": "i64"
          },
          "Literal": "2",
          "Line": 3
        },
        {
          "Op": "add",
          "Result": {
            "ID": 3,
            "Type": "i64"
          },
          "Args": [
            1,
            2
          ],
          "Line": 3
        },
        {
          "Op": "print",
          "Args": [
            3
          ],
          "Line": 3
        },
        {
          "Op": "ret",
          "Line": 2
        }
      ]
    }
  ]
})");
}

// With a and b as values 1 and 2, the product is 3. The source return becomes the function's only
// ret and carries that value. Params null in the first test is the no-parameter case.
TEST_F(LinearIR, ParametersAreTheFirstValuesAndANonVoidFunctionGetsNoExtraRet) {
    EXPECT_EQ(json("fn f(a: int, b: int) -> int {\n    return a * b\n}\n"), R"({
  "Version": 1,
  "Functions": [
    {
      "Name": "f",
      "Params": [
        {
          "ID": 1,
          "Type": "i64",
          "Name": "a"
        },
        {
          "ID": 2,
          "Type": "i64",
          "Name": "b"
        }
      ],
      "Return": "i64",
      "Instructions": [
        {
          "Op": "mul",
          "Result": {
            "ID": 3,
            "Type": "i64"
          },
          "Args": [
            1,
            2
          ],
          "Line": 2
        },
        {
          "Op": "ret",
          "Args": [
            3
          ],
          "Line": 2
        }
      ]
    }
  ]
})");
}

// Bindings name values directly (no copy), const is a let, "pub " leaves the name,
// an explicit return in a void function is not doubled, and <>& are escaped.
TEST_F(LinearIR, BindingsStringsAndExplicitVoidReturn) {
    EXPECT_EQ(json("pub fn show(s: string) {\n"
                   "    let x = 5\n"
                   "    const same: bool = x == 007\n"
                   "    print(x, same, s, \"<a&b>\")\n"
                   "    return\n"
                   "}\n"),
              R"({
  "Version": 1,
  "Functions": [
    {
      "Name": "show",
      "Params": [
        {
          "ID": 1,
          "Type": "string",
          "Name": "s"
        }
      ],
      "Return": "void",
      "Instructions": [
        {
          "Op": "const",
          "Result": {
            "ID": 2,
            "Type": "i64"
          },
          "Literal": "5",
          "Line": 2
        },
        {
          "Op": "const",
          "Result": {
            "ID": 3,
            "Type": "i64"
          },
          "Literal": "007",
          "Line": 3
        },
        {
          "Op": "eq",
          "Result": {
            "ID": 4,
            "Type": "bool"
          },
          "Args": [
            2,
            3
          ],
          "Line": 3
        },
        {
          "Op": "const",
          "Result": {
            "ID": 5,
            "Type": "string"
          },
          "Literal": "\"\u003ca\u0026b\u003e\"",
          "Line": 4
        },
        {
          "Op": "print",
          "Args": [
            2,
            4,
            1,
            5
          ],
          "Line": 4
        },
        {
          "Op": "ret",
          "Line": 5
        }
      ]
    }
  ]
})");
}

// Empty lists print as null, not []. A file without functions gives Functions null, and a
// hand-built function prints Params null, plus Instructions null when it has none.
TEST_F(LinearIR, FileWithoutFunctionsAndHandBuiltEmptyLists) {
    EXPECT_EQ(json("// nada\n"), "{\n  \"Version\": 1,\n  \"Functions\": null\n}");

    ir::Module module;
    module.Functions.push_back(ir::Function{"f", {}, "void", {}});
    module.Functions.back().Instructions.push_back(ir::Instruction{"ret", std::nullopt, {}, "", 0});
    module.Functions.push_back(ir::Function{"g", {}, "void", {}});
    EXPECT_EQ(ir::WriteJSON(module), R"({
  "Version": 1,
  "Functions": [
    {
      "Name": "f",
      "Params": null,
      "Return": "void",
      "Instructions": [
        {
          "Op": "ret",
          "Line": 0
        }
      ]
    },
    {
      "Name": "g",
      "Params": null,
      "Return": "void",
      "Instructions": null
    }
  ]
})");
}

// One program and the exact failure text LowerIR must return for it.
struct FailureCase {
    const char* program;
    const char* message;
};

// Messages with "linha N" come from the lowering itself and name the construct; an empty detail
// gives the double space. Messages of the form "function:line: invalid IR operation" come from
// Verify run on the lowered module, so they name the function and the instruction's line instead.
TEST_F(LinearIR, EveryMessageWithItsLine) {
    const FailureCase cases[] = {
        // Whole-file rules: imports come before anything else is looked at.
        {"import http\nlet x = 1\n", "IR experimental: imports ainda não suportados"},
        {"fn main() {}\nlet x = 1\n", "IR experimental: let não suportado"},
        {"struct P {\n    x: int\n}\n", "IR experimental: struct não suportado"},
        // Parameters, results and type parameters.
        {"fn f(a: float) {}\n", "IR experimental: linha 1: param a não suportado ou inválido"},
        {"fn f(a: int, a: int) {}\n", "IR experimental: linha 1: param a não suportado ou inválido"},
        {"fn f(a: []int) {}\n", "IR experimental: linha 1: param a não suportado ou inválido"},
        {"fn f() -> float {\n    return 1\n}\n",
         "IR experimental: linha 1: result  não suportado ou inválido"},
        {"fn f[T](a: int) {}\n", "IR experimental: linha 1: generic T não suportado ou inválido"},
        {"fn f[T: int](a: int) {}\n", "IR experimental: linha 1: generic T não suportado ou inválido"},
        // Statements.
        {"fn main() {\n    if true {\n    }\n}\n", "IR experimental: linha 2: if  não suportado ou inválido"},
        {"fn main() {\n    let x = 1\n    x = 2\n}\n",
         "IR experimental: linha 3: assign = não suportado ou inválido"},
        {"fn main() {\n    show(1)\n}\n", "IR experimental: linha 2: expr  não suportado ou inválido"},
        {"fn main() {\n    1 + 2\n}\n", "IR experimental: linha 2: expr  não suportado ou inválido"},
        {"fn main() {\n    let x = 1\n    let x = 2\n}\n",
         "IR experimental: linha 3: let x não suportado ou inválido"},
        {"fn f(a: int) {\n    const a = 1\n}\n", "IR experimental: linha 2: const a não suportado ou inválido"},
        {"fn main() {\n    let b: bool = 1\n}\n", "IR experimental: linha 2: let b não suportado ou inválido"},
        {"fn main() {\n    let b: float = 1\n}\n",
         "IR experimental: linha 2: let b não suportado ou inválido"},
        // The name is checked before the value is lowered.
        {"fn main() {\n    let x = 1\n    let x = 1.5\n}\n",
         "IR experimental: linha 3: let x não suportado ou inválido"},
        // Expressions.
        {"fn main() {\n    print(1.5)\n}\n", "IR experimental: linha 2: literal 1.5 não suportado ou inválido"},
        {"fn main() {\n    print(9223372036854775808)\n}\n",
         "IR experimental: linha 2: literal 9223372036854775808 não suportado ou inválido"},
        {"fn main() {\n    print(y)\n}\n", "IR experimental: linha 2: name y não suportado ou inválido"},
        {"fn main() {\n    print(print)\n}\n", "IR experimental: linha 2: name print não suportado ou inválido"},
        {"fn main() {\n    let x = show()\n}\n", "IR experimental: linha 2: call  não suportado ou inválido"},
        {"fn main() {\n    print(-1)\n}\n", "IR experimental: linha 2: unary - não suportado ou inválido"},
        {"fn main() {\n    print(4 / 2)\n}\n", "IR experimental: linha 2: binary / não suportado ou inválido"},
        {"fn main() {\n    print(1 + 2 < 3)\n}\n", "IR experimental: linha 2: binary < não suportado ou inválido"},
        {"fn main() {\n    print(1,\n        2.5)\n}\n",
         "IR experimental: linha 3: literal 2.5 não suportado ou inválido"},
        {"fn main() {\n    print([1])\n}\n", "IR experimental: linha 2: list  não suportado ou inválido"},
        // Verify's messages, reached through the lowering.
        {"fn main() {\n    print(\"a\" + \"b\")\n}\n", "main:2: invalid IR operation add"},
        {"fn main() {\n    print(1 == true)\n}\n", "main:2: invalid IR operation eq"},
        {"fn main() {\n    print()\n}\n", "main:2: invalid IR operation print"},
        {"fn main() {\n    return\n    print(1)\n}\n", "main:3: invalid IR operation const"},
        {"fn main() {\n    return 1\n}\n", "main:2: invalid IR operation ret"},
        {"fn f() -> int {\n    return true\n}\n", "f:2: invalid IR operation ret"},
        {"fn f() -> int {\n    return\n}\n", "f:2: invalid IR operation ret"},
        {"fn f() -> int {\n    print(1)\n}\n", "f: missing return"},
        {"fn f() {}\nfn f() {}\n", "invalid function \"f\""},
    };
    // Each case rewrites main.vel through lower, so the cases share the fixture folder without
    // seeing each other's text.
    for (const auto& [program, message] : cases) {
        EXPECT_EQ(lower(program).second, message) << program;
    }
}

TEST_F(LinearIR, FailureKeepsTheFunctionsLoweredBefore) {
    // Lowering stops at b's failing literal. a stays in the module, while b and c, the failing
    // function and the one after it, are both left out. Version is still 1.
    auto [module, failure] = lower("fn a() {}\nfn b() {\n    print(1.5)\n}\nfn c() {}\n");
    EXPECT_EQ(failure, "IR experimental: linha 3: literal 1.5 não suportado ou inválido");
    EXPECT_EQ(module.Version, 1);
    ASSERT_EQ(module.Functions.size(), 1u);
    EXPECT_EQ(module.Functions[0].Name, "a");
}

TEST_F(LinearIR, ReadFailuresComeBackUnchanged) {
    // LowerIR on the same missing path must return exactly the message Read gives for it.
    const std::string missing = testing_support::errorOf([&] { compiler::Read(mainPath(), "main"); });
    EXPECT_NE(missing, "<no error>");
    EXPECT_EQ(compiler::LowerIR(mainPath()).second, missing);

    support::writeFile(mainPath(), "module outro\nfn main() {}\n");
    EXPECT_EQ(compiler::LowerIR(mainPath()).second, mainPath() + ":1: módulo esperado: main");
}

// ir::literal tells whether a text is a valid literal of a type, judged by Go's rules. i64 takes
// an optional sign and leading zeros, but no underscores, hex, decimals or spaces, and it must fit
// in 64 bits: 9223372036854775807 passes and one more fails. bool takes only lowercase true or
// false. string takes a double-quoted string with Go escapes (a raw 0xff byte included), a
// backquoted raw string, or a rune literal holding exactly one character. Any other type, empty
// included, is rejected.
TEST(LinearIRLiteral, FollowsGoIntegerAndStringRules) {
    const struct {
        const char* type;
        const char* text;
        bool valid;
    } cases[] = {
        {"i64", "0", true},
        {"i64", "007", true},
        {"i64", "+5", true},
        {"i64", "-9223372036854775808", true},
        {"i64", "9223372036854775807", true},
        {"i64", "9223372036854775808", false},
        {"i64", "-9223372036854775809", false},
        {"i64", "99999999999999999999", false},
        {"i64", "", false},
        {"i64", "-", false},
        {"i64", "1_000", false},
        {"i64", "0x10", false},
        {"i64", "1.5", false},
        {"i64", " 1", false},
        {"bool", "true", true},
        {"bool", "false", true},
        {"bool", "True", false},
        {"bool", "1", false},
        {"string", "\"\"", true},
        {"string", "\"a\\n\\u00e9\\x41\\101\"", true},
        {"string", "\"\xff\"", true},
        {"string", "\"a\\q\"", false},
        {"string", "\"a\\'\"", false},
        {"string", "\"a\nb\"", false},
        {"string", "\"a\"b\"", false},
        {"string", "\"", false},
        {"string", "abc", false},
        {"string", "``", true},
        {"string", "`a\"\\q\nb`", true},
        {"string", "`a`b`", false},
        {"string", "'a'", true},
        {"string", "'é'", true},
        {"string", "'\\''", true},
        {"string", "'\\x41'", true},
        {"string", "'\\377'", true},
        {"string", "'\\u00e9'", true},
        {"string", "'\\\"'", false},
        {"string", "'\\ud800'", false},
        {"string", "'\\x4'", false},
        {"string", "'ab'", false},
        {"string", "'\n'", false},
        {"string", "'''", false},
        {"string", "''", false},
        {"string", "'", false},
        {"void", "", false},
        {"float", "1.5", false},
        {"", "1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ir::literal(c.type, c.text), c.valid) << c.type << " " << c.text;
    }
}

// f(a: i64) -> i64: const 7, add, eq, print, ret of the sum; valid as it stands.
ir::Module validModule() {
    // Parameter a is value 1, so the body's results start at 2. Each instruction's line is its
    // position from 1 to 5, which lets each message below point at a single instruction.
    ir::Function f{"f", {{1, "i64", "a"}}, "i64", {}};
    // Traced: const 2 = 7, add 3 = a + 2, eq 4 = (3 == a), print of 4 and 3, then ret of 3. The
    // returned i64 sum matches the i64 return type.
    f.Instructions = {
        {"const", ir::Value{2, "i64", ""}, {}, "7", 1},
        {"add", ir::Value{3, "i64", ""}, {1, 2}, "", 2},
        {"eq", ir::Value{4, "bool", ""}, {3, 1}, "", 3},
        {"print", std::nullopt, {4, 3}, "", 4},
        {"ret", std::nullopt, {3}, "", 5},
    };
    ir::Module module;
    module.Functions.push_back(f);
    return module;
}

// Returns a reference into the first function, so the change lambdas below edit the module in
// place.
ir::Instruction& instruction(ir::Module& module, std::size_t index) {
    return module.Functions[0].Instructions[index];
}

// Each case starts from validModule, applies one change and expects Verify's exact message, empty
// when the module is still valid. The version is checked before any function is looked at. Value
// IDs must be positive, unique across parameters and results, and defined before use. Nothing may
// follow ret. A function whose instructions all pass but do not end in a return gets the
// missing-return message.
TEST(LinearIRVerify, EveryRuleAndMessage) {
    using Change = std::function<void(ir::Module&)>;
    const struct {
        const char* name;
        Change change;
        const char* message;
    } cases[] = {
        {"valid", [](ir::Module&) {}, ""},
        {"no functions", [](ir::Module& m) { m.Functions.clear(); }, ""},
        {"version", [](ir::Module& m) { m.Version = 2; }, "IR version unsupported"},
        {"version before functions", [](ir::Module& m) { m.Version = 0; m.Functions[0].Name = ""; },
         "IR version unsupported"},
        {"empty name", [](ir::Module& m) { m.Functions[0].Name = ""; }, "invalid function \"\""},
        {"repeated name", [](ir::Module& m) { m.Functions.push_back(m.Functions[0]); }, "invalid function \"f\""},
        {"quoted name", [](ir::Module& m) { m.Functions[0].Return = "float"; m.Functions[0].Name = "a\"b\n"; },
         "invalid function \"a\\\"b\\n\""},
        {"empty return type", [](ir::Module& m) { m.Functions[0].Return = ""; }, "invalid function \"f\""},
        {"void param", [](ir::Module& m) { m.Functions[0].Params[0].ValueType = "void"; }, "f: invalid parameter"},
        {"param id 0", [](ir::Module& m) { m.Functions[0].Params[0].ID = 0; }, "f: invalid parameter"},
        {"repeated param id", [](ir::Module& m) { m.Functions[0].Params.push_back({1, "i64", "b"}); },
         "f: invalid parameter"},
        {"unknown op", [](ir::Module& m) { instruction(m, 3).Op = "dup"; }, "f:4: invalid IR operation dup"},
        {"const with args", [](ir::Module& m) { instruction(m, 0).Args = {1}; }, "f:1: invalid IR operation const"},
        {"const without result", [](ir::Module& m) { instruction(m, 0).Result.reset(); },
         "f:1: invalid IR operation const"},
        {"const literal of another type", [](ir::Module& m) { instruction(m, 0).Literal = "true"; },
         "f:1: invalid IR operation const"},
        {"add of a bool", [](ir::Module& m) { instruction(m, 1).Args = {1, 4}; }, "f:2: invalid IR operation add"},
        {"add with one arg", [](ir::Module& m) { instruction(m, 1).Args = {1}; }, "f:2: invalid IR operation add"},
        {"add with bool result", [](ir::Module& m) { instruction(m, 1).Result->ValueType = "bool"; },
         "f:2: invalid IR operation add"},
        {"add without result", [](ir::Module& m) { instruction(m, 1).Result.reset(); },
         "f:2: invalid IR operation add"},
        {"eq of two types", [](ir::Module& m) {
             m.Functions[0].Instructions.insert(m.Functions[0].Instructions.begin() + 3,
                                                ir::Instruction{"eq", ir::Value{5, "bool", ""}, {4, 3}, "", 9});
         },
         "f:9: invalid IR operation eq"},
        {"eq of two bools", [](ir::Module& m) {
             m.Functions[0].Instructions.insert(m.Functions[0].Instructions.begin() + 3,
                                                ir::Instruction{"eq", ir::Value{5, "bool", ""}, {4, 4}, "", 9});
         },
         ""},
        {"eq with one arg", [](ir::Module& m) { instruction(m, 2).Args = {3}; }, "f:3: invalid IR operation eq"},
        {"eq with i64 result", [](ir::Module& m) { instruction(m, 2).Result->ValueType = "i64"; },
         "f:3: invalid IR operation eq"},
        {"print without args", [](ir::Module& m) { instruction(m, 3).Args.clear(); },
         "f:4: invalid IR operation print"},
        {"print with result", [](ir::Module& m) { instruction(m, 3).Result = ir::Value{9, "i64", ""}; },
         "f:4: invalid IR operation print"},
        {"ret without value", [](ir::Module& m) { instruction(m, 4).Args.clear(); }, "f:5: invalid IR operation ret"},
        {"ret of a bool", [](ir::Module& m) { instruction(m, 4).Args = {4}; }, "f:5: invalid IR operation ret"},
        {"ret of two values", [](ir::Module& m) { instruction(m, 4).Args = {3, 3}; }, "f:5: invalid IR operation ret"},
        {"ret with result", [](ir::Module& m) { instruction(m, 4).Result = ir::Value{9, "i64", ""}; },
         "f:5: invalid IR operation ret"},
        {"void ret with value", [](ir::Module& m) { m.Functions[0].Return = "void"; },
         "f:5: invalid IR operation ret"},
        {"void ret", [](ir::Module& m) { m.Functions[0].Return = "void"; instruction(m, 4).Args.clear(); }, ""},
        {"arg defined later", [](ir::Module& m) { instruction(m, 1).Args = {1, 4}; instruction(m, 2).Args = {1, 1}; },
         "f:2: invalid IR operation add"},
        {"arg never defined", [](ir::Module& m) { instruction(m, 3).Args = {4, 42}; },
         "f:4: invalid IR operation print"},
        {"result id of a param", [](ir::Module& m) { instruction(m, 0).Result->ID = 1; },
         "f:1: invalid IR operation const"},
        {"result id defined twice", [](ir::Module& m) { instruction(m, 2).Result->ID = 3; },
         "f:3: invalid IR operation eq"},
        {"result id 0", [](ir::Module& m) { instruction(m, 0).Result->ID = 0; instruction(m, 1).Args = {1, 0}; },
         "f:1: invalid IR operation const"},
        {"negative result id", [](ir::Module& m) { instruction(m, 0).Result->ID = -2; },
         "f:1: invalid IR operation const"},
        {"void result",
         [](ir::Module& m) {
             instruction(m, 0).Result->ValueType = "void";
             instruction(m, 0).Literal = "";
         },
         "f:1: invalid IR operation const"},
        {"after ret",
         [](ir::Module& m) {
             m.Functions[0].Instructions.push_back(instruction(m, 3));
             m.Functions[0].Instructions.back().Line = 6;
         },
         "f:6: invalid IR operation print"},
        {"missing return", [](ir::Module& m) { m.Functions[0].Instructions.pop_back(); }, "f: missing return"},
        {"empty function", [](ir::Module& m) { m.Functions[0].Instructions.clear(); }, "f: missing return"},
        {"first failing function wins", [](ir::Module& m) {
             // Function e, inserted first, has no instructions, and f, now at index 1, loses its
             // own. Both lack a return, and e's message is the one returned because it comes
             // first.
             m.Functions.insert(m.Functions.begin(), ir::Function{"e", {}, "void", {}});
             m.Functions[1].Instructions.clear();
         },
         "e: missing return"},
    };
    // A fresh valid module per case, so no change leaks into the next.
    for (const auto& c : cases) {
        ir::Module module = validModule();
        c.change(module);
        EXPECT_EQ(ir::Verify(module), c.message) << c.name;
    }
}

}  // namespace
