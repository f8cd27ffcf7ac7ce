#pragma once
// Which of SDL's audio drivers a run without a sound device plays into.
namespace AudioDriver {
// The driver's name, or nullptr for the system's own.
const char* Silent();
}  // namespace AudioDriver
