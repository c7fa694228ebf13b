#pragma once
// What every fuzz target shares: the entry point libFuzzer calls, and a check that stops the
// run with a message when a property fails (the fuzzer then keeps the input as a finding; the
// replay test fails on it).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace police::fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
  std::abort();
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace police::fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? void() : ::police::fuzz::Fail(__FILE__, __LINE__, #condition))
