#pragma once
// Makes this folder's component types known to the scene file.
void RegisterDrawComponents();
