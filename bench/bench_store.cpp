// Costs of the preference store: one integer write and one 200-byte record write on the SQLite
// file (each its own commit), and one record round trip through JSON.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/prefs.h"
#include "platform/store/record.h"

namespace {

struct BenchRecord {
    int vitality = 30;
    std::string time = "2024/10/5 13:05:09";
    std::vector<int> claims{0, 1, 0, 1, 1};
};
QUORBEL_RECORD(BenchRecord, vitality, time, claims)

// A store in a fresh temporary folder, removed when the benchmark ends.
struct TempStore {
    std::string dir;
    std::unique_ptr<platform::Prefs> prefs;
    TempStore() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quorbel-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data())) dir = tmpl;
        prefs = platform::OpenSqlitePrefs(dir).prefs;
    }
    ~TempStore() {
        prefs.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_SqliteSetInt(benchmark::State& state) {
    TempStore store;
    if (!store.prefs) return state.SkipWithError("cannot open a store");
    int32_t n = 0;
    for (auto _ : state) store.prefs->SetInt("TotalStars", ++n);
}
BENCHMARK(BM_SqliteSetInt);

void BM_SqliteSetString200(benchmark::State& state) {
    TempStore store;
    if (!store.prefs) return state.SkipWithError("cannot open a store");
    std::string record(200, 'r');
    for (auto _ : state) {
        record[0] = static_cast<char>('a' + state.iterations() % 26);
        store.prefs->SetString("MissionReceiveData", record);
    }
}
BENCHMARK(BM_SqliteSetString200);

void BM_RecordRoundTrip(benchmark::State& state) {
    BenchRecord in;
    for (auto _ : state) {
        BenchRecord out;
        std::string text = platform::RecordToJson(in);
        bool ok = platform::RecordFromJson(text, out);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.vitality);
    }
}
BENCHMARK(BM_RecordRoundTrip);

}  // namespace
