// Every input kept under tests/fuzz/corpus/<target>/ (the seeds and each crash fuzzing found)
// goes through its target's entry point, so the normal suite catches a regression.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/fuzz_entries.h"

namespace fs = std::filesystem;

TEST(FuzzCorpus, EveryKeptInputPassesItsTarget) {
    const fs::path root = fs::path(QUORBEL_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
    for (const fuzz::Target& t : fuzz::Targets()) {
        const fs::path folder = root / std::string(t.name);
        ASSERT_TRUE(fs::is_directory(folder)) << folder << " has no seed corpus";
        size_t files = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            t.run(text.str());
            ++files;
        }
        EXPECT_GT(files, 0u) << folder << " is empty";
    }
}
