// The one way a fuzz target reports a broken invariant: the input that broke it stays
// reproducible only if the process dies at once, with the reason on stderr; libFuzzer then
// writes the input out as a crash artifact.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace moxel::fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* condition, std::string_view detail) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  if (!detail.empty()) std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
  std::abort();
}

}  // namespace moxel::fuzz

// Not assert(): it must hold in every build type, NDEBUG or not.
#define FUZZ_CHECK(condition, detail) \
  ((condition) ? static_cast<void>(0) : ::moxel::fuzz::Fail(__FILE__, __LINE__, #condition, (detail)))
