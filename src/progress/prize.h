// Prize vectors (counts of props 1 to 4) and their payment into the prop stocks. Used by the
// sign-in, missions, gifts and boxes.
#pragma once
#include <array>

using Prize = std::array<int, 4>;

// Adds each entry to its prop count, one store write (and badge refresh) per prop, in order.
void GrantPrize(const Prize& prize);
