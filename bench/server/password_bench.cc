// Time of one argon2id hash at the server's cost, and at neighbouring costs for
// comparison. Verification costs the same as hashing.
#include <benchmark/benchmark.h>

#include "auth/password.h"

namespace {

void BM_Argon2id(benchmark::State& state) {
  bilvaro::auth::init_password_hashing();
  bilvaro::auth::PasswordCost cost{static_cast<unsigned long long>(state.range(0)),
                                   static_cast<std::size_t>(state.range(1)) * 1024 * 1024};
  for (auto _ : state) {
    benchmark::DoNotOptimize(bilvaro::auth::hash_password("correct horse battery", cost));
  }
}
BENCHMARK(BM_Argon2id)
    ->ArgNames({"t", "MiB"})
    ->Args({2, 19})  // the server's cost
    ->Args({1, 47})
    ->Args({3, 64})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
