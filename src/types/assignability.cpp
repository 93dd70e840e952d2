// Go's assignability, as it applies to the types the translation produces.
#include <cmath>

#include "types/checker.h"

namespace compiler::types {
namespace {

bool inRange(long double value, const Type* target) {
    switch (target->kind) {
        case Kind::Byte: return value >= 0 && value <= 255;
        case Kind::Rune: return value >= -2147483648.0L && value <= 2147483647.0L;
        default: return value >= -9223372036854775808.0L && value <= 9223372036854775807.0L;
    }
}

}  // namespace

bool Checker::representable(const Value& value, const Type* target) const {
    const Type* v = value.type;
    if (target->kind == Kind::Unknown || target->kind == Kind::Any) return true;
    if (isUntyped(target)) return v == target || (isNumeric(v) && isNumeric(target));
    switch (v->kind) {
        case Kind::UntypedBool: return target->kind == Kind::Bool;
        case Kind::UntypedString: return target->kind == Kind::String;
        case Kind::UntypedInt:
        case Kind::UntypedFloat:
            if (target->kind == Kind::Float) return true;
            if (!isInteger(target)) return false;
            if (!value.known) return true;
            return std::trunc(value.number) == value.number && inRange(value.number, target);
        default: return false;
    }
}

bool Checker::assignable(const Value& value, const Type* target) const {
    const Type* v = value.type;
    if (v->kind == Kind::Unknown || target->kind == Kind::Unknown || !isValue(v)) return true;
    if (target->kind == Kind::Any || v == target) return true;
    if (isUntyped(v)) return representable(value, target);
    return false;
}

void Checker::requireAssignable(const Node& at, const Value& value, const Type* target, std::string_view context) {
    if (assignable(value, target)) return;
    const Type* v = value.type;
    std::string message;
    if (isUntyped(v) && isNumeric(v) && isInteger(target) && value.known &&
        std::trunc(value.number) == value.number) {
        message = "constante fora do intervalo de " + show(target);
    } else {
        message = "tipo incompatível";
        if (!context.empty()) message += " no " + std::string(context);
        message += ": esperado " + show(target) + ", recebido " + show(v);
    }
    fail(at, std::move(message));
}

}  // namespace compiler::types
