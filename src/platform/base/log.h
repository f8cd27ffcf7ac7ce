#pragma once
// The two log levels. Lines go to standard error and to whatever sink the runner installs
// (the trace, or a test's capture).
#include <functional>
#include <string>
#include <string_view>

namespace Log {
void Info(std::string_view text);
void Error(std::string_view text);

using Sink = std::function<void(bool isError, std::string_view text)>;
// Installs the one extra sink; returns the previous one so a scope can restore it.
Sink SetSink(Sink sink);
// Standard error can be silenced (tests that provoke errors on purpose).
void SetEcho(bool echo);
}  // namespace Log
