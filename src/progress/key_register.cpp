// Run-time lookup into the key register.
// Called by tools, the automation layer and tests.
#include "progress/key_register.h"

const PrefKey* FindPrefKey(std::string_view key) {
    for (const PrefKey& k : kKeyRegister)
        if (k.key == key) return &k;
    return nullptr;
}
