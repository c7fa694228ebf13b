/*
 * Words the faults about fields: the two bound checks test the value themselves, while Missing and
 * TooShort report unconditionally.
 */
#include "platform/wiring.h"

#include <fmt/format.h>

namespace police {

void Wiring::Above(std::string_view field, double value, double bound) {
  // Negated so that NaN, which fails the comparison, is reported too.
  if (!(value > bound)) Fault(fmt::format("{} is {}, not above {}", field, value, bound));
}

void Wiring::AtLeast(std::string_view field, long long value, long long min) {
  if (value < min) Fault(fmt::format("{} is {}, not at least {}", field, value, min));
}

void Wiring::Missing(std::string_view field) { Fault(std::string(field) + " is not set"); }

void Wiring::TooShort(std::string_view field, std::size_t size, std::size_t atLeast) {
  Fault(fmt::format("{} has {} entries, not at least {}", field, size, atLeast));
}

}  // namespace police
