/*
 * Turns the command-line words into an Options value and supplies the usage text. ParseOptions
 * walks the arguments once from left to right, checks each value as it reads it and writes it into
 * a local Options that starts from the header's defaults. The first bad argument ends the walk
 * with an error and no options. Combinations that contradict each other are judged after the walk,
 * so it does not matter which of the two options came first.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>

#include "platform/base/cxx_compat.h"

namespace {
// True only when the whole text is one decimal number. from_chars stops at the first character it
// cannot use, so "12x" yields 12 but leaves the end pointer short and is refused. Empty text, a
// leading space or plus sign and a value too large for long long fail too. `out` may have been
// written even when the result is false.
bool ParseInt(const std::string& s, long long& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}
}  // namespace

const char* UsageText() {
    return "usage: wobblebus [--fullscreen|--windowed] the game in a window (the choice is remembered)\n"
           "       wobblebus --script S               the game in a window, a script playing it at 60 frames a second\n"
           "       wobblebus --headless --script S    a scripted run without window or sound card\n"
           "           --seed N  --network on|off  --lang ko|en  --size WxH  --trace FILE\n"
           "           --out DIR  --assets DIR  --scene FILE  --video-begin S|never  --video-fail S\n"
           "           --redraw changed|whole|every  --input pointer|keys|scan-1|scan-2  --scan-seconds S\n"
           "       wobblebus --demo [--out DIR]       headless demo through every screen\n"
           "       wobblebus --check-scene [--assets DIR]\n"
           "       wobblebus --check-clips [--network on|off]   the yt-dlp in use; whether the first clip loads\n"
           "       wobblebus --time-start [--headless]   seconds from launch to the first drawn frame\n";
}

// Leaves with options set, with error set, or with help set and the other two empty. A caller must
// therefore test help before it takes empty options for a failure, as main does.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    Options o;
    ParseResult r;
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` onto the value, so the loop does not read it again as an option. Whatever word
        // comes next is taken, even one that begins with dashes; it fails only at the end of the
        // list.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            r.help = true;
            return r;
        } else if (a == "--headless") {
            // Replaces the window mode only, so --demo gives Demo whether --headless stands before
            // or after it.
            if (o.mode == Options::Mode::Window) o.mode = Options::Mode::Headless;
        } else if (a == "--demo") {
            o.mode = Options::Mode::Demo;
        } else if (a == "--fullscreen" || a == "--windowed") {
            o.fullscreen = a == "--fullscreen";
        } else if (a == "--time-start") {
            o.timeStart = true;
        } else if (a == "--check-scene") {
            o.mode = Options::Mode::CheckScene;
        } else if (a == "--check-clips") {
            o.mode = Options::Mode::CheckClips;
        } else if (a == "--script") {
            if (!value(o.script)) return fail("--script needs a file");
        } else if (a == "--seed") {
            long long n = 0;
            // Parsed as long long so that 4294967295 fits and a negative number is seen as such,
            // before the cast to 32 bits could wrap it.
            if (!value(v) || !ParseInt(v, n) || n < 0 || n > 0xffffffffLL) return fail("--seed needs a number from 0 to 4294967295");
            o.seed = static_cast<std::uint32_t>(n);
        } else if (a == "--network") {
            if (!value(v) || (v != "on" && v != "off")) return fail("--network needs on or off");
            o.network = v == "on";
        } else if (a == "--lang") {
            if (!value(v) || (v != "ko" && v != "en")) return fail("--lang needs ko or en");
            o.lang = v;
        } else if (a == "--size") {
            if (!value(v)) return fail("--size needs WxH");
            const auto x = v.find('x');
            long long w = 0, h = 0;
            // The test for a missing x has to come first, since the substr calls build on its
            // position. "1280x720" splits at 4 into 1280 and 720; "1280x720x2" fails because
            // "720x2" is not a whole number.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 64 ||
                h < 64 || w > 8192 || h > 8192)
                return fail("--size needs WxH between 64 and 8192");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
            o.sizeGiven = true;
        } else if (a == "--trace") {
            if (!value(o.trace)) return fail("--trace needs a file");
        } else if (a == "--out") {
            if (!value(o.out)) return fail("--out needs a folder");
        } else if (a == "--assets") {
            if (!value(o.assets)) return fail("--assets needs a folder");
        } else if (a == "--video-begin") {
            if (!value(v)) return fail("--video-begin needs seconds or never");
            if (v == "never") {
                // Empty means never. Leaving the option out is different: it keeps the default of
                // 0.5 seconds.
                o.videoBegin.reset();
            } else {
                float s = 0;
                const auto res = compat::from_chars(v.data(), v.data() + v.size(), s);
                // from_chars also reads "inf" and "nan", and a NaN would slip past both range
                // comparisons, hence isfinite.
                if (res.ec != std::errc{} || res.ptr != v.data() + v.size() || !std::isfinite(s) || s < 0 || s > 3600)
                    return fail("--video-begin needs seconds from 0 to 3600 or never");
                o.videoBegin = s;
            }
        } else if (a == "--video-fail") {
            float s = 0;
            if (!value(v)) return fail("--video-fail needs seconds from 0 to 3600");
            const auto res = compat::from_chars(v.data(), v.data() + v.size(), s);
            if (res.ec != std::errc{} || res.ptr != v.data() + v.size() || !std::isfinite(s) || s < 0 || s > 3600)
                return fail("--video-fail needs seconds from 0 to 3600");
            o.videoFail = s;
        } else if (a == "--input") {
            if (!value(v) || (v != "pointer" && v != "keys" && v != "scan-1" && v != "scan-2"))
                return fail("--input needs pointer, keys, scan-1 or scan-2");
            o.input = v;
        } else if (a == "--scan-seconds") {
            if (!value(v)) return fail("--scan-seconds needs seconds from 0.5 to 20");
            float s = 0;
            const auto res = compat::from_chars(v.data(), v.data() + v.size(), s);
            if (res.ec != std::errc{} || res.ptr != v.data() + v.size() || !std::isfinite(s) || s < 0.5f || s > 20)
                return fail("--scan-seconds needs seconds from 0.5 to 20");
            o.scanSeconds = s;
        } else if (a == "--scene") {
            if (!value(o.scene)) return fail("--scene needs a file");
        } else if (a == "--redraw") {
            if (!value(v) || (v != "changed" && v != "whole" && v != "every")) return fail("--redraw needs changed, whole or every");
            // The value is known to be one of the three words here, so the last branch can only
            // mean "changed".
            o.redraw = v == "whole" ? Options::Redraw::Whole : v == "every" ? Options::Redraw::Every : Options::Redraw::Changed;
        } else {
            return fail("unknown option " + a);
        }
    }
    if (o.timeStart && (!o.script.empty() || o.mode == Options::Mode::Demo || o.mode == Options::Mode::CheckScene ||
                        o.mode == Options::Mode::CheckClips))
        return fail("--time-start starts the game alone, without --script, --demo, --check-scene or --check-clips");
    // Waits until the walk is over because --script may follow --headless. --time-start is the
    // exception: it needs no script.
    if (o.mode == Options::Mode::Headless && o.script.empty() && !o.timeStart) return fail("--headless needs --script");
    r.options = o;
    return r;
}
