// The arcade's automation: the "arcade" part of "state" in arcade mode, and the raw "pointer"
// command (down / move / up in canvas pixels). MainScene registers them when it begins.
#pragma once

class MainScene;

void RegisterArcadeAutomation(MainScene& scene);
