#include <cstdio>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/options.h"
#include "platform/base/checked_write.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures, rasters and sounds are large and short-lived: a fixed threshold keeps each in
    // its own mapping, handed back when freed. glibc's sliding one would serve them from the
    // heap after the first free, which keeps the pages long after the scene is gone.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // A write the disk or a file-size limit refuses is an error line, never the end of the game.
    CheckedWrite::KeepWritesFromKilling();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseResult parsed = ParseOptions(args);
    if (parsed.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (!parsed.options) {
        std::fprintf(stderr, "wobblebus: %s\n%s", parsed.error.c_str(), UsageText());
        return 2;
    }
    Application app(*parsed.options);
    return app.Run();
}
