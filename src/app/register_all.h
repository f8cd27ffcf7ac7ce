#pragma once
// Every component type the scene file can name.
void RegisterAllComponents();
