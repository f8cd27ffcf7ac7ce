#pragma once
// Makes the engine's own component types known to the scene file.
void RegisterPlatformComponents();
