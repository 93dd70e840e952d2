/*
 * Fills the update channel's three records from JSON text. Each parse function binds its record's
 * members as Field targets. decode then walks the parsed object's members and stores each value
 * into the first field whose name matches; the pointers live only for that call. store checks each
 * value's kind against its target, so a wrong type raises the shared "JSON inválido" error.
 */
#include "cli/update_documents.h"

#include <initializer_list>
#include <variant>

#include "flow/json_document.h"
#include "support/error.h"

namespace cli {
namespace {

using flow::json::Kind;
using flow::json::Value;


// A target is either a text or an integer member; the variant decides which kind store requires.
struct Field {
    std::string_view name;
    std::variant<std::string*, std::int64_t*> target;
};

[[noreturn]] void invalid(const std::string& problem) { throw support::Error("JSON inválido: " + problem); }

std::string found(const Value& value) {
    // Numbers that are not integers are quoted by their text, so "size": 1.5 reports "encontrado
    // 1.5"; other kinds are named by kindName.
    return value.kind == Kind::Number ? value.text : flow::json::kindName(value.kind);
}

void store(const Field& field, const Value& value) {
    if (value.kind == Kind::Null) return;
    if (std::string* const* text = std::get_if<std::string*>(&field.target)) {
        if (value.kind != Kind::String) invalid(std::string(field.name) + ": esperado texto, encontrado " + found(value));
        **text = value.text;
    } else {
        if (value.kind != Kind::Integer) {
            invalid(std::string(field.name) + ": esperado inteiro, encontrado " + found(value));
        }
        *std::get<std::int64_t*>(field.target) = value.integer;
    }
}

void decode(std::string_view text, std::initializer_list<Field> fields) {
    Value document;
    if (std::string problem = flow::json::parse(text, document); !problem.empty()) invalid(problem);
    // A top-level null returns the record with its default members.
    if (document.kind == Kind::Null) return;  // Go leaves the record empty
    if (document.kind != Kind::Object) invalid(std::string("esperado objeto, encontrado ") + found(document));
    // Members are visited in document order, so a later duplicate key overwrites an earlier one.
    for (const flow::json::Member& member : document.members) {
        for (const Field& field : fields) {
            if (flow::json::sameFieldName(member.key, field.name)) {
                store(field, member.value);
                break;
            }
        }
    }
}

}  // namespace

UpdateConfig parseUpdateConfig(std::string_view text) {
    UpdateConfig config;
    decode(text, {{"manifest", &config.manifest}, {"public_key", &config.publicKey}});
    return config;
}

Envelope parseEnvelope(std::string_view text) {
    Envelope envelope;
    decode(text, {{"payload", &envelope.payload}, {"signature", &envelope.signature}});
    return envelope;
}

Release parseRelease(std::string_view text) {
    Release release;
    decode(text, {{"version", &release.version}, {"url", &release.url}, {"sha256", &release.sha256},
                  {"size", &release.size}});
    return release;
}

}  // namespace cli
