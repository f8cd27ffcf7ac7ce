#pragma once
// The files the game writes for the user (the settings) reach the device's lasting store: on the
// desktop a written file already is there; the browser's files live in memory until handed over.
namespace Device {
void FlushUserFiles();
}  // namespace Device
