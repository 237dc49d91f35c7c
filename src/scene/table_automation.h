// The table's part of the automation protocol: the session, bar and tile fields of "state",
// the "tap" and "video" commands and the "host" events. MainScene registers it.
#pragma once

class MainScene;

void RegisterTableAutomation(MainScene& scene);
