// What the retention features show (sign-in, missions, gifts, boxes, ranking, calendar), as
// JSON for the automation "state" answer. Read by MainScene's automation contributor.
#pragma once
#include <nlohmann/json.hpp>

// Reads the managers' Instances; a feature that is absent is left out.
nlohmann::ordered_json RetentionSnapshot();
