#include <cstdio>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/options.h"

int main(int argc, char** argv) {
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
