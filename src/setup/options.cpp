/*
 * Parses the command line in the way Go's flag package does. Words starting with "-" or "--" are
 * options, up to the first other word or "--". Text and integer options take "-name=value" or
 * "-name value"; flags take a value only after "=". The result is either options or a message
 * followed by the usage: status 0 for help, 2 for a mistake. actionOf then picks one action:
 * uninstall over rollback over repair over install.
 */
#include "setup/options.h"

#include <climits>

#include "support/quote.h"

namespace setup {
namespace {

// The kind decides how a value is taken and what the usage shows after the name.
enum class Kind { Text, Integer, Flag };

struct OptionInfo {
    const char* name;
    Kind kind;
    const char* help;
};

// In name order, as the usage lists them.
constexpr OptionInfo kOptions[] = {
    {"dir", Kind::Text, "diretório"},       {"parent", Kind::Integer, "processo pai"},
    {"repair", Kind::Flag, "reparar PATH"}, {"rollback", Kind::Flag, "restaurar"},
    {"uninstall", Kind::Flag, "desinstalar"},
};

std::string usage(const std::string& program) {
    // Each option gives two lines, for example "  -dir string" and then "    \tdiretório".
    std::string text = "Usage of " + program + ":\n";
    for (const OptionInfo& option : kOptions) {
        text += std::string("  -") + option.name;
        if (option.kind == Kind::Text) text += " string";
        if (option.kind == Kind::Integer) text += " int";
        text += std::string("\n    \t") + option.help + "\n";
    }
    return text;
}

std::optional<bool> parseBool(const std::string& text) {
    // Only these spellings count; "yes" or "on" is rejected.
    for (const char* yes : {"1", "t", "T", "TRUE", "true", "True"}) {
        if (text == yes) return true;
    }
    for (const char* no : {"0", "f", "F", "FALSE", "false", "False"}) {
        if (text == no) return false;
    }
    return std::nullopt;
}

// A signed integer with an optional base prefix (0x, 0o, 0b, or 0 for octal), as
// strconv.ParseInt(text, 0, 64); the error is "parse error" or "value out of range".
std::optional<long long> parseInteger(const std::string& text, std::string& error) {
    error = "parse error";
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    unsigned base = 10;
    // "0x1F" reads base 16 and skips two characters. "017" reads octal and skips only the "0". A
    // lone "0" stays base 10, because fewer than two characters remain.
    if (text.size() - i > 1 && text[i] == '0') {
        const char marker = static_cast<char>(text[i + 1] | 0x20);  // lower case
        base = marker == 'x' ? 16 : marker == 'b' ? 2 : 8;
        i += marker == 'x' || marker == 'o' || marker == 'b' ? 2 : 1;
    }
    // A sign or prefix with no digits after it, such as "-" or "0x", is a parse error.
    if (i >= text.size()) return std::nullopt;
    unsigned long long value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        const char lower = static_cast<char>(c | 0x20);
        // 99 marks a non-digit, so the check below rejects it for every base; "09" fails as octal.
        unsigned digit = 99;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (lower >= 'a' && lower <= 'f') {
            digit = static_cast<unsigned>(lower - 'a' + 10);
        }
        if (digit >= base) return std::nullopt;
        // After an overflow the scan goes on, so a bad character later still reports "parse error"
        // rather than "value out of range".
        if (value > (ULLONG_MAX - digit) / base) overflow = true;
        else value = value * base + digit;
    }
    // A negative number may have a magnitude one larger: "-9223372036854775808" fits,
    // "9223372036854775808" is out of range.
    const unsigned long long limit = negative ? 1ULL + LLONG_MAX : LLONG_MAX;
    if (overflow || value > limit) {
        error = "value out of range";
        return std::nullopt;
    }
    // 0ULL - value wraps to the two's-complement bits, and since C++20 the conversion to long long
    // is modular, so a magnitude of 2^63 becomes LLONG_MIN.
    return negative ? static_cast<long long>(0ULL - value) : static_cast<long long>(value);
}

ParsedCommandLine failure(const std::string& program, const std::string& text) {
    return {std::nullopt, text + "\n" + usage(program), 2};
}

}  // namespace

Action actionOf(const Options& options) {
    if (options.uninstall) return Action::Uninstall;
    if (options.rollback) return Action::Rollback;
    if (options.repair) return Action::Repair;
    return Action::Install;
}

const char* actionWord(Action action) {
    switch (action) {
        case Action::Install: return "install";
        case Action::Repair: return "repair";
        case Action::Rollback: return "rollback";
        case Action::Uninstall: return "uninstall";
    }
    return "install";
}

ParsedCommandLine parseCommandLine(const std::string& program, const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // A lone "-" or any word not starting with "-" ends the options, and the words after it
        // are not read.
        if (word.size() < 2 || word[0] != '-') break;
        std::size_t dashes = 1;
        if (word[1] == '-') {
            if (word.size() == 2) break;  // "--" ends the options
            dashes = 2;
        }
        std::string name = word.substr(dashes);
        // Rejects forms such as "---x" and "-=x".
        if (name.empty() || name[0] == '-' || name[0] == '=') return failure(program, "bad flag syntax: " + word);
        std::optional<std::string> value;
        if (const std::size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const OptionInfo* option = nullptr;
        for (const OptionInfo& candidate : kOptions) {
            // Names must match exactly; abbreviations are not accepted.
            if (name == candidate.name) option = &candidate;
        }
        if (option == nullptr) {
            // Help is answered only because no option has these names: status 0, no options.
            if (name == "h" || name == "help") return {std::nullopt, usage(program), 0};
            return failure(program, "flag provided but not defined: -" + name);
        }
        if (option->kind == Kind::Flag) {
            // A bare "-repair" means true and "-repair=false" clears it. "-repair false" sets it
            // true, and "false" then ends the options.
            const std::optional<bool> on = value ? parseBool(*value) : std::optional<bool>(true);
            if (!on) {
                return failure(program, "invalid boolean value " + support::quote(*value) + " for -" + name +
                                            ": parse error");
            }
            // The flag kind has only these three names, so the name picks its field.
            bool& target = name == "repair" ? options.repair : name == "rollback" ? options.rollback : options.uninstall;
            target = *on;
            continue;
        }
        if (!value) {
            if (i + 1 >= args.size()) return failure(program, "flag needs an argument: -" + name);
            // The next word is taken even when it starts with "-": "-dir -x" sets the folder to
            // "-x".
            value = args[++i];
        }
        if (option->kind == Kind::Text) {
            // A repeated option keeps its last value.
            options.dir = *value;
            continue;
        }
        std::string error;
        const std::optional<long long> number = parseInteger(*value, error);
        if (!number) {
            return failure(program, "invalid value " + support::quote(*value) + " for flag -" + name + ": " + error);
        }
        options.parent = *number;
    }
    return {options, "", 0};
}

}  // namespace setup
