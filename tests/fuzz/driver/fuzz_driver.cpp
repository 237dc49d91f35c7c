// libFuzzer's entry for one target, chosen when the driver is built (QUORBEL_FUZZ_TARGET).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Target* target = fuzz::FindTarget(QUORBEL_FUZZ_TARGET);
    if (!target) __builtin_trap();
    target->run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
