/*
 * Holds the one installed writer and hands it each event; while it is empty, Emit does nothing and
 * Enabled gives false.
 */
#include "platform/base/trace.h"

namespace {
Trace::Writer& CurrentWriter() {
    static Trace::Writer writer;
    return writer;
}
}  // namespace

namespace Trace {
Writer SetWriter(Writer writer) { return std::exchange(CurrentWriter(), std::move(writer)); }
bool Enabled() { return static_cast<bool>(CurrentWriter()); }
void Emit(const TraceEvent& event) {
    if (CurrentWriter()) CurrentWriter()(event);
}
}  // namespace Trace
