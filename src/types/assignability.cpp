// Go's assignability, as it applies to the types the translation produces.
#include <cmath>

#include "types/checker.h"

namespace compiler::types {
// Byte takes 0 to 255 and Rune the 32-bit signed range. Every other kind, including Any, takes the
// 64-bit signed range. The bounds are compared as long double, so 256 fails for Byte and
// 2147483648 fails for Rune.
bool Checker::inRange(long double value, const Type* target) {
    switch (target->kind) {
        case Kind::Byte: return value >= 0 && value <= 255;
        case Kind::Rune: return value >= -2147483648.0L && value <= 2147483647.0L;
        default: return value >= -9223372036854775808.0L && value <= 9223372036854775807.0L;
    }
}

// An untyped target takes any value of the same type, or any number when both are numeric.
// Otherwise the value's untyped kind decides. An untyped bool or string needs the matching typed
// kind, and an untyped number needs Float or an integer kind. For an integer, a known value must
// be whole and in range. For example, untyped 3.0 fits Byte, while 3.5 or 300 does not.
bool Checker::representable(const Value& value, const Type* target) const {
    const Type* v = value.type;
    if (target->kind == Kind::Unknown) return true;
    // An untyped number given to any takes its default type, which must hold it.
    if (target->kind == Kind::Any) {
        // Only a known untyped integer is range-checked here, against the 64-bit range, so untyped
        // 1e19 is refused while an untyped float is not.
        return !isNumeric(v) || !value.known || !isInteger(v) || inRange(value.number, target);
    }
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
    // An unknown type on either side, or a source that is not a value, passes, so no further error
    // is reported for it.
    if (v->kind == Kind::Unknown || target->kind == Kind::Unknown || !isValue(v)) return true;
    // Typed values take only an identical type or any.
    if (isUntyped(v)) return representable(value, target);
    if (target->kind == Kind::Any || identical(v, target)) return true;
    return false;
}

void Checker::requireAssignable(const Node& at, const Value& value, const Type* target, std::string_view context) {
    if (assignable(value, target)) return;
    const Type* v = value.type;
    std::string message;
    // For an any target the value's default type is the one that must hold it, so the range
    // message names that type.
    const Type* holder = target->kind == Kind::Any ? defaultType(table_, v) : target;
    // A known whole number refused by an integer type is out of range, e.g. 300 for byte; 2.5 for
    // int is a type mismatch instead.
    if (isUntyped(v) && isNumeric(v) && isInteger(holder) && value.known &&
        std::trunc(value.number) == value.number) {
        message = "constante fora do intervalo de " + show(holder);
    } else {
        message = "tipo incompatível";
        if (!context.empty()) message += " no " + std::string(context);
        message += ": esperado " + show(target) + ", recebido " + show(v);
    }
    fail(at, std::move(message));
}

}  // namespace compiler::types
