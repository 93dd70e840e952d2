// How Verify and Optimize of the flow module scale: generated valid modules of about
// 100 k, 400 k and 1.6 M instructions, made of many functions whose blocks form
// chains of diamonds, counted loops and straight arithmetic, with constants to fold
// and results nobody reads. A second series keeps the total fixed and makes the
// functions larger, which is where per-function analyses show their cost. Each line
// gives the time, instructions per second and the time per instruction as a ratio to
// the first line of its series; linear work keeps the ratios near 1.00.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "timing.h"

namespace {

using bench::bestSeconds;

// Writes one function block by block; every new value takes a fresh slot.
class FunctionWriter {
public:
    explicit FunctionWriter(flow::Function& function) : function_(function) {}

    std::int64_t slot(const char* type) {
        function_.Slots.push_back(flow::Slot{type, {}});
        return static_cast<std::int64_t>(function_.Slots.size());
    }
    void put(const char* op, std::int64_t dest, std::vector<std::int64_t> args = {}, std::string text = {}) {
        flow::Instr instr;
        instr.Op = op;
        instr.Dest = dest;
        if (!args.empty()) instr.Args = flow::List<std::int64_t>(std::move(args));
        instr.Text = std::move(text);
        code_.push_back(std::move(instr));
    }
    std::int64_t value(const char* op, const char* type, std::vector<std::int64_t> args = {}, std::string text = {}) {
        const std::int64_t dest = slot(type);
        put(op, dest, std::move(args), std::move(text));
        return dest;
    }
    std::int64_t constant(const char* type, std::string text) { return value("const", type, {}, std::move(text)); }
    // The index the next closed block gets.
    std::int64_t next() const { return static_cast<std::int64_t>(function_.Blocks.size()); }
    void close(const char* op, std::vector<std::int64_t> args = {}, std::vector<std::int64_t> targets = {}) {
        flow::Block block;
        block.ID = next();
        block.Code = flow::List<flow::Instr>(std::move(code_));
        block.End.Op = op;
        if (!args.empty()) block.End.Args = flow::List<std::int64_t>(std::move(args));
        if (!targets.empty()) block.End.Targets = flow::List<std::int64_t>(std::move(targets));
        function_.Blocks.push_back(std::move(block));
        code_.clear();
    }

private:
    flow::Function& function_;
    std::vector<flow::Instr> code_;
};

// fn(a, b int) int over `units` pieces of control flow; the accumulator slot is
// written on every path and returned. Every function after the first calls the one
// before it.
flow::Function generatedFunction(int index, int units) {
    flow::Function function;
    function.Name = "f" + std::to_string(index);
    function.Params = 2;
    function.Return = "int";
    FunctionWriter w(function);
    const std::int64_t a = w.slot("int");
    const std::int64_t b = w.slot("int");
    const std::int64_t acc = w.value("add", "int", {a, b});
    if (index > 0) w.put("add", acc, {acc, w.value("call", "int", {a, acc}, "f" + std::to_string(index - 1))});
    for (int u = 0; u < units; ++u) {
        const std::string n = std::to_string(u);
        switch (u % 3) {
        case 0: {  // a diamond whose arms both write the accumulator
            const std::int64_t t = w.value("add", "int", {acc, w.constant("int", n)});
            const std::int64_t less = w.value("lt", "bool", {t, a});
            const std::int64_t left = w.next() + 1;
            w.close("branch", {less}, {left, left + 1});
            w.put("add", acc, {acc, w.value("mul", "int", {t, w.constant("int", "3")})});
            w.close("jump", {}, {left + 2});
            w.put("sub", acc, {acc, w.value("sub", "int", {t, w.constant("int", "5")})});
            w.close("jump", {}, {left + 2});
            const std::int64_t nine = w.value("add", "int", {w.constant("int", "2"), w.constant("int", "7")});
            w.put("add", acc, {acc, nine});
            w.value("mul", "int", {acc, acc});  // unread
            break;
        }
        case 1: {  // a counted loop
            const std::int64_t i = w.constant("int", "0");
            const std::int64_t limit = w.constant("int", "4");
            const std::int64_t one = w.constant("int", "1");
            const std::int64_t header = w.next() + 1;
            w.close("jump", {}, {header});
            const std::int64_t more = w.value("lt", "bool", {i, limit});
            w.close("branch", {more}, {header + 1, header + 2});
            w.put("add", acc, {acc, i});
            w.put("add", i, {i, one});
            w.close("jump", {}, {header});
            w.value("neg", "int", {acc});  // unread
            break;
        }
        default: {  // straight arithmetic: a product to fold, a kept division
            const std::int64_t c = w.constant("int", std::to_string(u + 1));
            const std::int64_t product = w.value("mul", "int", {c, w.constant("int", "6")});
            w.put("add", acc, {acc, product});
            w.value("div", "int", {acc, c});  // unread but kept
            w.value("eq", "bool", {acc, product});  // unread
            break;
        }
        }
    }
    w.close("ret", {acc});
    return function;
}

std::size_t instructionCount(const flow::Module& module) {
    std::size_t count = 0;
    for (const flow::Function& function : module.Functions) {
        for (const flow::Block& block : function.Blocks) count += block.Code.size();
    }
    return count;
}

// About `target` instructions in functions of `units` pieces each, and a main that
// prints what the last function returns.
flow::Module generatedModule(std::size_t target, int units) {
    flow::Module module;
    module.Version = 2;
    const std::size_t perFunction = instructionCount([&] {
        flow::Module one;
        one.Functions.push_back(generatedFunction(1, units));
        return one;
    }());
    const int functions = static_cast<int>(std::max<std::size_t>(1, target / perFunction));
    for (int i = 0; i < functions; ++i) module.Functions.push_back(generatedFunction(i, units));
    flow::Function main;
    main.Name = "main.main";
    main.Return = "void";
    FunctionWriter w(main);
    const std::int64_t x = w.constant("int", "1");
    w.put("print", 0, {w.value("call", "int", {x, x}, "f" + std::to_string(functions - 1))});
    w.close("ret");
    module.Functions.push_back(std::move(main));
    return module;
}

struct Series {
    double firstVerify = 0;
    double firstOptimize = 0;
};

void measure(Series& series, std::size_t target, int units, int rounds) {
    const flow::Module module = generatedModule(target, units);
    const std::size_t count = instructionCount(module);
    if (const flow::Error error = flow::Verify(module); !error.empty()) {
        std::fprintf(stderr, "generated module is invalid: %s\n", error.c_str());
        std::exit(1);
    }
    std::size_t kept = 0;
    const double verify = bestSeconds(rounds, [&] { return flow::Verify(module); });
    const double optimize = bestSeconds(rounds, [&] {
        auto result = flow::Optimize(module);
        if (!result.second.empty()) {
            std::fprintf(stderr, "optimized module is invalid: %s\n", result.second.c_str());
            std::exit(1);
        }
        kept = instructionCount(result.first);
        return result;
    });
    // The copy Optimize works on, to tell its share from the rewriting's.
    const double copy = bestSeconds(rounds, [&] { return flow::Module(module); });
    const double n = static_cast<double>(count);
    if (series.firstVerify == 0) {
        series.firstVerify = verify / n;
        series.firstOptimize = optimize / n;
    }
    std::printf("  %8zu instr (%5zu fns, %4d units)  verify %6.1f ms %5.2f M instr/s ratio %.2f"
                "  optimize %7.1f ms %5.2f M instr/s ratio %.2f (copy %5.1f ms, %zu kept)\n",
                count, module.Functions.size(), units, verify * 1e3, n / verify / 1e6, verify / n / series.firstVerify,
                optimize * 1e3, n / optimize / 1e6, optimize / n / series.firstOptimize, copy * 1e3, kept);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;

    std::printf("many functions of 24 pieces each (Optimize includes its copy and both Verify runs):\n");
    Series bySize;
    for (std::size_t target : {100'000u, 400'000u, 1'600'000u}) measure(bySize, target, 24, rounds);

    std::printf("400 k instructions in fewer, larger functions:\n");
    Series byFunction;
    for (int units : {24, 240, 2400}) measure(byFunction, 400'000, units, rounds);
    return 0;
}
