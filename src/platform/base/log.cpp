/*
 * Prints each message as a line on standard error while the echo is on, then passes the bare text
 * and its error flag to the sink if one is set.
 */
#include "platform/base/log.h"

#include <cstdio>
#include <utility>

namespace {
// The log is one of the engine's documented singletons.
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
void Write(bool isError, std::string_view text) {
    // The explicit length is needed because a string_view need not end in a null.
    if (Echo()) std::fprintf(stderr, "%s%.*s\n", isError ? "[error] " : "", static_cast<int>(text.size()), text.data());
    if (CurrentSink()) CurrentSink()(isError, text);
}
}  // namespace

namespace Log {
void Info(std::string_view text) { Write(false, text); }
void Error(std::string_view text) { Write(true, text); }
Sink SetSink(Sink sink) { return std::exchange(CurrentSink(), std::move(sink)); }
void SetEcho(bool echo) { Echo() = echo; }
}  // namespace Log
