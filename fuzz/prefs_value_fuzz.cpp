// The values `police-game prefs set` takes: a type name, a key and a value text, as the
// command checks them before it touches the store. Input: type byte, then key and value
// separated by the first zero byte. What is accepted must be storable and come back as it
// was: formatted and parsed again it is the same value, and bound into SQLite and read back
// by the store's own row decoder it is the same value too.
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <string>
#include <variant>

#include "engine/preference_inspector.h"
#include "fuzz/fuzz_check.h"

namespace {

using police::PreferenceInspector;
using police::PreferenceType;
using Value = police::SqlitePreferenceStore::Value;

bool HasControl(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  return false;
}

// Bit-exact for floats: -0 and 0 are different values to a player's setting.
bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (a.index() == 1) {
    const float x = std::get<1>(a), y = std::get<1>(b);
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  return a == b;
}

// A decimal 32-bit integer, as a reference: optional minus, digits, in range.
bool IsDecimalInt(std::string_view text) {
  std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > 2147483648LL) return false;
  }
  return text[0] == '-' ? v <= 2147483648LL : v <= 2147483647LL;
}

sqlite3_stmt* RoundTripStatement() {
  static sqlite3* db = [] {
    sqlite3* handle = nullptr;
    sqlite3_open(":memory:", &handle);
    return handle;
  }();
  static sqlite3_stmt* select = [] {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT ?1, ?2", -1, &statement, nullptr);
    return statement;
  }();
  return select;
}

void CheckStoredAsItWas(const Value& value) {
  sqlite3_stmt* select = RoundTripStatement();
  FUZZ_CHECK(select != nullptr);
  FUZZ_CHECK(police::SqlitePreferenceStore::BindValue(select, 1, 2, value) == SQLITE_OK);
  FUZZ_CHECK(sqlite3_step(select) == SQLITE_ROW);
  const std::optional<Value> read = police::SqlitePreferenceStore::DecodeValue(select, 0, 1);
  FUZZ_CHECK(read && SameValue(*read, value));
  sqlite3_reset(select);
  sqlite3_clear_bindings(select);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const PreferenceType type = static_cast<PreferenceType>(data[0] % 3);
  const std::string_view rest = police::fuzz::Text(data + 1, size - 1);
  const std::size_t zero = rest.find('\0');
  const std::string_view key = zero == std::string_view::npos ? "Cash" : rest.substr(0, zero);
  const std::string_view text = zero == std::string_view::npos ? rest : rest.substr(zero + 1);

  FUZZ_CHECK(PreferenceInspector::CheckKey(key).empty() == (!key.empty() && !HasControl(key)));
  FUZZ_CHECK(PreferenceInspector::ParseTypeName(PreferenceInspector::TypeName(type)) == type);

  const auto parsed = PreferenceInspector::ParseValue(type, text);
  if (type == PreferenceType::Integer) FUZZ_CHECK(parsed.ok() == IsDecimalInt(text));
  if (type == PreferenceType::String) FUZZ_CHECK(parsed.ok() == !HasControl(text));
  if (!parsed.ok()) return 0;
  FUZZ_CHECK(parsed.value.index() == static_cast<std::size_t>(type));
  if (type == PreferenceType::Float) FUZZ_CHECK(std::isfinite(std::get<1>(parsed.value)));

  // What `prefs get` and `prefs list` print parses back to the same value.
  const std::string shown = PreferenceInspector::FormatValue(parsed.value);
  const auto again = PreferenceInspector::ParseValue(type, shown);
  FUZZ_CHECK(again.ok() && SameValue(again.value, parsed.value));
  CheckStoredAsItWas(parsed.value);
  return 0;
}
