/*
 * Turns labels into textures with SDL_ttf and keeps them between frames. Render looks a label up
 * by a key made of its text, size, box and style; on a miss Layout reads the tags and breaks the
 * text into lines, Width measures their segments, and the glyphs are composited on a canvas that
 * becomes the texture. Fonts are opened by Font from the one copy of the file in fontBytes_, which
 * has to outlive them. Blocks and fonts carry the frame of their last use: EndFrame advances the
 * count and drops old ones, and Render also holds the blocks to a byte budget.
 */
#include "platform/render/renderer_text.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/base/log.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer_quad.h"

namespace {
constexpr std::uint64_t kKeepFrames = 300;
// Headless runs draw rarely, so age alone keeps textures long: cap their memory too.
constexpr std::size_t kTextBudget = std::size_t{128} << 20;

// Hangul-capable fonts first (fonts-nanum), then common Latin fallbacks.
constexpr const char* kFontCandidates[] = {
    "/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf",
    "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf",
    "/usr/share/fonts/truetype/nanum/NanumBarunGothicBold.ttf",
    "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes #RRGGBB or #RRGGBBAA, bare or in matching quotes, and writes `out` only on success. For
// #FF8000 the loop runs at i = 0, 2 and 4 and stores 255, 128 and 0, while alpha keeps its preset
// 255.
bool ParseHexColor(std::string_view v, SDL_Color& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (v.empty() || v.front() != '#' || (v.size() != 7 && v.size() != 9)) return false;
    Uint8 ch[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        const int hi = HexDigit(v[i + 1]), lo = i + 2 < v.size() ? HexDigit(v[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        ch[i / 2] = static_cast<Uint8>(hi * 16 + lo);
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

// Straight-alpha "over": `src` (ARGB8888) with its alpha scaled by mul/255 onto `dst` at (x, y),
// the rows and columns that fall outside `dst` skipped.
void Composite(SDL_Surface* dst, SDL_Surface* src, int x, int y, Color tint) {
    const SDL_Color t = Quad::ToSDL(tint);
    // With y = -3, a source 20 rows high and a destination of 10, rows 3 to 12 are drawn. When
    // nothing overlaps, the end is not above the start and the loop does not run.
    const int row0 = std::max(0, -y), row1 = std::min(src->h, dst->h - y);
    const int col0 = std::max(0, -x), col1 = std::min(src->w, dst->w - x);
    for (int row = row0; row < row1; ++row) {
        const auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + std::ptrdiff_t{row} * src->pitch);
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + std::ptrdiff_t{y + row} * dst->pitch);
        for (int col = col0; col < col1; ++col) {
            const int dx = x + col;
            const Uint32 sp = s[col];
            // Adding 127 before the division by 255 rounds to the nearest value.
            const Uint32 sa = ((sp >> 24) * t.a + 127) / 255;
            // Skipping clear pixels also keeps `oa` above zero, which mix divides by.
            if (sa == 0) continue;
            const Uint32 sr = (((sp >> 16) & 0xff) * t.r + 127) / 255, sg = (((sp >> 8) & 0xff) * t.g + 127) / 255,
                         sb = ((sp & 0xff) * t.b + 127) / 255;
            const Uint32 dp = d[dx], da = dp >> 24;
            // White at alpha 128 over opaque black: keep is 127, oa is 255, and each channel
            // becomes (255 * 128 + 127) / 255 = 128.
            const Uint32 keep = da * (255 - sa) / 255;  // what shows of the destination
            const Uint32 oa = sa + keep;
            auto mix = [&](Uint32 sc, Uint32 dc) { return (sc * sa + dc * keep + oa / 2) / oa; };
            d[dx] = (oa << 24) | (mix(sr, (dp >> 16) & 0xff) << 16) | (mix(sg, (dp >> 8) & 0xff) << 8) | mix(sb, dp & 0xff);
        }
    }
}

// The byte length of the first `chars` UTF-8 characters of [p, p + size).
std::size_t Utf8Bytes(const char* p, std::size_t size, int chars) {
    // The first byte of a character is always stepped over, then its continuation bytes
    // (10xxxxxx), so even a stray continuation byte moves on. A three-byte Hangul syllable
    // followed by "a" gives 3 for one character and 4 for two.
    std::size_t i = 0;
    for (int n = 0; n < chars && i < size; ++n) {
        ++i;
        while (i < size && (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

// Serves as a part of Render's cache key and as the equality test when Layout joins segments;
// alpha counts in both.
std::string ColorKey(SDL_Color c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

}  // namespace

// A failure here is not fatal: fontBytes_ stays empty, and Render answers null for every label.
TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    ttf_ = TTF_Init() == 0;
    if (!ttf_) {
        Log::Error(std::string("labels cannot be drawn: ") + TTF_GetError());
        return;
    }
    const std::filesystem::path file = FindFont();
    std::ifstream in(file, std::ios::binary);
    if (file.empty() || !in) {
        Log::Error("labels cannot be drawn: no font found (install fonts-nanum)");
        return;
    }
    // Read whole and kept, as each size, weight and outline is opened from these bytes.
    fontBytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fonts are closed before TTF_Quit, and while fontBytes_ still exists. The renderer must be
// alive too, since the textures belong to it.
TextRenderer::~TextRenderer() {
    for (auto& [_, b] : blocks_) SDL_DestroyTexture(b.block.texture);
    for (auto& [_, f] : fonts_) TTF_CloseFont(f.font);
    if (ttf_) TTF_Quit();
}

// The first candidate that is a regular file wins, so the order of the list is the preference. The
// error_code form keeps a path that cannot be examined from throwing.
std::filesystem::path TextRenderer::FindFont() {
    std::error_code ec;
    for (const char* c : kFontCandidates)
        if (std::filesystem::is_regular_file(c, ec)) return c;
    return {};
}

int TextRenderer::BucketSize(float pixels) {
    if (!(pixels >= 1.0f)) return 0;
    int p = static_cast<int>(std::lround(pixels));
    const int step = p > 128 ? 8 : p > 64 ? 4 : p > 32 ? 2 : 1;
    p = (p + step / 2) / step * step;
    return std::clamp(p, 1, 512);
}

// Style and outline are settings of an open font, so each combination has its own and nobody
// changes a shared one. Fonts are closed only in EndFrame and the destructor, so a pointer holds
// for the whole of a Render call.
TTF_Font* TextRenderer::Font(int size, bool bold, int outline) {
    const auto key = std::make_tuple(size, bold, outline);
    if (const auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.font;
    }
    // SDL reads from fontBytes_ in place, without a copy. The 1 passed to TTF_OpenFontRW hands
    // `rw` over to it, to be closed with the font or on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(fontBytes_.data(), static_cast<int>(fontBytes_.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!font) {
        Log::Error(std::string("cannot open the label font: ") + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    fonts_.emplace(key, FontEntry{font, frame_});
    return font;
}

// `skip` is the height of a line and must be at least 1, as it divides; Render sees to that. A box
// 100 high with lines of 30 holds 3. A wrap width or box height of zero or less means no limit but
// that of the texture.
TextRenderer::Limits TextRenderer::LimitsFor(int wrapWidth, int boxHeight, int skip) {
    Limits l;
    l.wrap = wrapWidth > 0;
    l.width = l.wrap ? std::min(wrapWidth, kMaxTexture) : kMaxTexture;
    const int most = std::max(1, kMaxTexture / skip);
    // The lines that fit in the box, and one at least when the box is lower than a line.
    l.lines = static_cast<std::size_t>(boxHeight > 0 ? std::clamp(boxHeight / skip, 1, most) : most);
    return l;
}

// Measured without the outline, whose thickness Render adds around the whole block. Anything that
// cannot be measured counts as 0 wide.
int TextRenderer::Width(const Segment& s, int size) {
    TTF_Font* f = Font(size, s.bold, 0);
    int w = 0, h = 0;
    if (!f || s.text.empty() || TTF_SizeUTF8(f, s.text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Works in two passes: the text is first split at newlines into segments of one style each, then
// every such line is wrapped by measuring its words. A line with no text still gives an empty
// line, so blank lines take up their height.
std::vector<TextRenderer::Line> TextRenderer::Layout(const Label& label, int size, const Limits& limits) {
    // Hard lines of styled segments first, as many as can show.
    std::vector<Line> hard(1);
    std::vector<SDL_Color> colors;
    int bold = 0;
    Segment cur;
    // To be called before the style changes, since `cur` has one style for all the text gathered
    // in it.
    auto flush = [&] {
        if (!cur.text.empty()) hard.back().push_back(cur);
        cur.text.clear();
    };
    // Without an open colour tag the white is only a filler: hasColor is false, and Render uses
    // its default fill.
    auto restyle = [&] {
        cur.bold = bold > 0;
        cur.hasColor = !colors.empty();
        cur.color = cur.hasColor ? colors.back() : SDL_Color{255, 255, 255, 255};
    };
    const std::string& text = label.text;
    std::size_t close = 0;  // the next '>' at or after a '<', looked up again only once passed
    bool closeKnown = false;
    for (std::size_t i = 0; i < text.size();) {
        const char ch = text[i];
        // Only the text is flushed: open bold and colour tags carry over to the next line.
        if (ch == '\n') {
            flush();
            if (hard.size() >= limits.lines) break;
            hard.emplace_back();
            ++i;
            continue;
        }
        if (ch == '\r') {
            ++i;
            continue;
        }
        if (label.richText && ch == '<') {
            // Once no '>' has been found there is none further on either, so npos is kept. Without
            // that, a text full of '<' would be searched to its end for each of them.
            if (!closeKnown || (close != std::string::npos && close < i)) {
                close = text.find('>', i);
                closeKnown = true;
            }
            if (close != std::string::npos) {
                const std::string_view tag(text.data() + i + 1, close - i - 1);
                SDL_Color c{};
                bool known = true;
                flush();
                // Bold is a depth and the colours a stack, so a closing tag goes back to the style
                // around it: in <b><b>x</b>y</b> the y is still bold. Surplus closing tags do
                // nothing.
                if (tag == "b") ++bold;
                else if (tag == "/b") bold = std::max(0, bold - 1);
                else if (tag.starts_with("color=") && ParseHexColor(tag.substr(6), c)) colors.push_back(c);
                else if (tag == "/color") {
                    if (!colors.empty()) colors.pop_back();
                } else known = false;
                restyle();
                // With an unknown tag only the '<' is taken, as plain text, and reading goes on
                // right after it: <i>x shows just as written.
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        cur.text += ch;
        ++i;
    }
    flush();

    // Then wrap at spaces where a line is wider than the label; a word wider than the label is
    // broken where it reaches the edge, and without a label width a line is cut at the limit.
    std::vector<Line> lines;
    // Spaces at the end go first, so that they do not shift centred or right-aligned lines. This
    // has to precede the joining, while each space is still a segment of its own. Neighbours of
    // the same style are then joined, so Render draws them in one call.
    auto push = [&](Line line) {
        while (!line.empty() && line.back().text == " ") line.pop_back();
        Line merged;
        for (Segment& s : line) {
            if (!merged.empty() && merged.back().bold == s.bold && merged.back().hasColor == s.hasColor &&
                (!s.hasColor || ColorKey(merged.back().color) == ColorKey(s.color)))
                merged.back().text += s.text;
            else merged.push_back(std::move(s));
        }
        lines.push_back(std::move(merged));
    };
    const int limit = limits.width;
    for (Line& h : hard) {
        if (lines.size() >= limits.lines) break;
        Line line;
        int width = 0;
        // hasWord: the current line holds a word or part of one. wrapped: an earlier line of this
        // hard line was ended by wrapping. cut: a line without a wrap width reached the limit, and
        // the rest of it is dropped, though the next hard line starts afresh.
        bool hasWord = false, wrapped = false, cut = false;
        auto add = [&](const Segment& s, std::size_t from, std::size_t bytes, int w) {
            Segment piece = s;
            piece.text = s.text.substr(from, bytes);
            line.push_back(std::move(piece));
            width += w;
        };
        auto newLine = [&] {
            push(std::move(line));
            line.clear();
            width = 0;
            hasWord = false;
            wrapped = true;
        };
        for (Segment& s : h) {
            TTF_Font* font = Font(size, s.bold, 0);
            if (!font) continue;
            for (std::size_t i = 0; i < s.text.size() && !cut && lines.size() < limits.lines;) {
                // Spaces that open a hard line are kept as its indent; those that would open a
                // line after a wrap are dropped.
                if (s.text[i] == ' ') {
                    // A space past the edge shows nowhere: the next word starts a new line.
                    if (!(wrapped && !hasWord) && width < limit) add(s, i, 1, Measure(font, s.text, i, 1, limit).width);
                    ++i;
                    continue;
                }
                // A word ends with its segment as well, so a change of style inside a word is a
                // place where the line may break.
                const std::size_t end = std::min(s.text.find(' ', i), s.text.size());
                bool broken = false;  // part of this word is on the line already
                while (i < end && lines.size() < limits.lines) {
                    const Fit fit = Measure(font, s.text, i, end - i, limit - width);
                    // Either the rest of the word fits, or all that Measure tried of a very long
                    // one, and then the loop goes on with what is left. A full line gives 0 bytes
                    // of 0 tried; the test for more than 0 keeps that from passing as a fit and
                    // looping for ever.
                    if (fit.bytes == end - i || (fit.bytes > 0 && fit.bytes == fit.tried)) {
                        add(s, i, fit.bytes, fit.width);  // the word, or a first stretch of a long one
                        i += fit.bytes;
                        broken = i < end;
                        hasWord = true;
                        continue;
                    }
                    // newLine clears hasWord, so this cannot happen twice in a row: a word that
                    // does not fit on the fresh line either is broken below.
                    if (limits.wrap && hasWord && !broken) {
                        newLine();  // the whole word on the next line
                        continue;
                    }
                    if (!limits.wrap) {
                        add(s, i, fit.bytes, fit.width);
                        cut = true;
                        break;
                    }
                    // Broken at the edge, at least one character so that the layout moves on.
                    const std::size_t bytes = fit.bytes > 0 ? fit.bytes : Utf8Bytes(s.text.data() + i, end - i, 1);
                    // When not even one character fits, it is placed all the same and measured
                    // with the widest room, so that `width` stays true.
                    add(s, i, bytes, fit.bytes > 0 ? fit.width : Measure(font, s.text, i, bytes, kMaxTexture).width);
                    i += bytes;
                    hasWord = true;
                    broken = true;
                    if (i < end) newLine();
                }
                if (lines.size() >= limits.lines) break;
                // After a cut `i` is still inside the word; this steps over the remainder.
                i = std::max(i, end);
            }
        }
        if (lines.size() < limits.lines) push(std::move(line));
    }
    return lines;
}

// Finds how much of the stretch fits in `room` pixels. `tried` is the length measured, which may
// be shorter than asked; no room or a failed measurement gives 0 bytes. The string is changed
// during the call, so it must be writable and not shared.
TextRenderer::Fit TextRenderer::Measure(TTF_Font* font, std::string& text, std::size_t from, std::size_t bytes, int room) {
    Fit fit;
    if (room <= 0 || bytes == 0) return fit;
    // No glyph is narrower than a quarter pixel here, so more bytes than this cannot fit; the
    // cap keeps a very long word from being shaped whole for every line it fills.
    const std::size_t cap = std::size_t{16} * static_cast<std::size_t>(room) + 4;
    // The cap allows four characters to a pixel and four bytes to a character: a room of 100 gives
    // 1604 bytes.
    if (bytes > cap) bytes = Utf8Bytes(text.data() + from, cap, static_cast<int>(cap));
    fit.tried = bytes;
    // Measured in place: the end of the stretch is marked for the moment.
    const char saved = text[from + bytes];
    // At the end of the string this overwrites the terminator with itself, which is allowed.
    text[from + bytes] = '\0';
    int extent = 0, count = 0;
    const bool ok = TTF_MeasureUTF8(font, text.data() + from, room, &extent, &count) == 0;
    // Put back before the result is looked at, so a failure leaves the text whole too.
    text[from + bytes] = saved;
    if (!ok) return fit;
    // SDL_ttf counts characters, while Layout steps in bytes.
    fit.bytes = Utf8Bytes(text.data() + from, bytes, count);
    fit.width = extent;
    return fit;
}

// Null means there is nothing to draw. A block returned stays in place for the rest of the frame:
// map nodes do not move, and the trimming below passes over blocks used in this frame.
const TextRenderer::Block* TextRenderer::Render(const Label& label, int size, int wrapWidth, int boxHeight) {
    if (fontBytes_.empty() || label.text.empty() || size <= 0) return nullptr;
    const bool outline = label.outline.a > 0;
    // 8% of the size, at least one pixel: 40 gives 3, and 5 gives 1.
    const int thickness = outline ? std::max(1, static_cast<int>(std::lround(size * 0.08f))) : 0;
    // Coloured runs and outlines are baked with the label's colour; plain text is drawn white
    // and tinted, so a colour tween does not render it again.
    const bool baked = outline || (label.richText && label.text.find("<color=") != std::string::npos);
    const SDL_Color labelColor = Quad::ToSDL(label.color);
    std::string key = label.text;
    key += '\x1f' + std::to_string(size) + '|' + std::to_string(wrapWidth) + '|' + std::to_string(boxHeight) + '|' +
           std::to_string(static_cast<int>(label.align)) + '|' + (label.richText ? "r" : "p");
    if (outline) key += "|o" + ColorKey(Quad::ToSDL(label.outline));
    // The label's alpha is left out, as the default fill is baked opaque: a fade finds the same
    // block again.
    if (baked) key += "|c" + std::to_string(labelColor.r) + "," + std::to_string(labelColor.g) + "," + std::to_string(labelColor.b);
    if (const auto it = blocks_.find(key); it != blocks_.end()) {
        it->second.lastUsed = frame_;
        // A block without a texture is cached as well, so a label that shows nothing is not laid
        // out again at each draw.
        return it->second.block.texture ? &it->second.block : nullptr;
    }

    TTF_Font* regular = Font(size, false, 0);
    if (!regular) return nullptr;
    // The regular font sets the height of all lines, bold ones included, so they are evenly
    // spaced.
    const int skip = std::max(1, TTF_FontLineSkip(regular));
    const std::vector<Line> lines = Layout(label, size, LimitsFor(wrapWidth, boxHeight, skip));
    std::vector<std::vector<int>> widths(lines.size());
    int maxWidth = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int w = 0;
        for (const Segment& s : lines[i]) w += widths[i].emplace_back(Width(s, size));
        maxWidth = std::max(maxWidth, w);
    }
    // Layout added up words and spaces measured apart, whereas here joined segments are measured
    // whole; the sums may differ, so the limit is applied again.
    maxWidth = std::min(maxWidth, LimitsFor(wrapWidth, boxHeight, skip).width);
    CachedBlock cached;
    cached.lastUsed = frame_;
    if (maxWidth > 0) {
        // Both within the limits: the lines are counted and no wider than the label.
        const int bw = maxWidth + 2 * thickness, bh = static_cast<int>(lines.size()) * skip + 2 * thickness;
        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, SDL_PIXELFORMAT_ARGB8888);
        if (canvas) {
            SDL_FillRect(canvas, nullptr, 0);
            const Color fillDefault = baked ? Color{labelColor.r / 255.0f, labelColor.g / 255.0f, labelColor.b / 255.0f, 1} : Color::White();
            // All outlines are drawn before any fill; in a single pass, the outline of one segment
            // could cover the letters of its neighbour.
            for (int pass = outline ? 0 : 1; pass < 2; ++pass) {
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    int lineWidth = 0;
                    for (const int w : widths[i]) lineWidth += w;
                    // In a block 200 wide, a line of 150 starts at 0, 50 or 25 for left, right or
                    // centre, plus the outline's thickness.
                    int x = thickness + (label.align == Label::Align::Left     ? 0
                                         : label.align == Label::Align::Right ? maxWidth - lineWidth
                                                                              : (maxWidth - lineWidth) / 2);
                    const int y = thickness + static_cast<int>(i) * skip;
                    for (std::size_t k = 0; k < lines[i].size(); ++k) {
                        const Segment& s = lines[i][k];
                        TTF_Font* f = Font(size, s.bold, pass == 0 ? thickness : 0);
                        // Rendered white, so that the tint in Composite gives exactly the wanted
                        // colour.
                        SDL_Surface* glyphs = f ? TTF_RenderUTF8_Blended(f, s.text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
                        SDL_Surface* argb = glyphs && glyphs->format->format != SDL_PIXELFORMAT_ARGB8888
                                                ? SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0)
                                                : nullptr;
                        if (SDL_Surface* src = argb ? argb : glyphs) {
                            Color tint = fillDefault;
                            if (pass == 0) tint = label.outline;
                            else if (s.hasColor) tint = {s.color.r / 255.0f, s.color.g / 255.0f, s.color.b / 255.0f, s.color.a / 255.0f};
                            // An outlined glyph surface is larger by the thickness on each side;
                            // moved back by that much, it lies centred under the fill.
                            Composite(canvas, src, pass == 0 ? x - thickness : x, pass == 0 ? y - thickness : y, tint);
                        }
                        // Either may be null, which SDL_FreeSurface ignores.
                        SDL_FreeSurface(argb);
                        SDL_FreeSurface(glyphs);
                        // Moves on by the measured width even when a segment could not be
                        // rendered, so the ones after it keep their places.
                        x += widths[i][k];
                    }
                }
            }
            cached.block.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
            cached.block.width = bw;
            cached.block.height = bh;
            cached.block.tinted = !baked;
            cached.block.serial = NextTextureSerial();
            if (cached.block.texture) {
                SDL_SetTextureBlendMode(cached.block.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(cached.block.texture, SDL_ScaleModeLinear);
            }
            SDL_FreeSurface(canvas);
        }
    }
    if (cached.block.texture) cached.bytes = static_cast<std::size_t>(cached.block.width) * static_cast<std::size_t>(cached.block.height) * 4;
    // Over the budget, the longest unused go first; what this frame drew stays.
    while (blockBytes_ + cached.bytes > kTextBudget) {
        auto oldest = blocks_.end();
        for (auto i = blocks_.begin(); i != blocks_.end(); ++i)
            if (i->second.lastUsed < frame_ && (oldest == blocks_.end() || i->second.lastUsed < oldest->second.lastUsed)) oldest = i;
        // Everything left was used in this frame and its pointers may be in use, so the total is
        // allowed to exceed the budget.
        if (oldest == blocks_.end()) break;
        Drop(oldest);
    }
    blockBytes_ += cached.bytes;
    const auto it = blocks_.emplace(std::move(key), cached).first;
    return it->second.block.texture ? &it->second.block : nullptr;
}

// Frees the texture and its share of blockBytes_ together; erasing an entry directly would leak
// the one and falsify the other.
void TextRenderer::Drop(std::map<std::string, CachedBlock, std::less<>>::iterator it) {
    SDL_DestroyTexture(it->second.block.texture);
    blockBytes_ -= it->second.bytes;
    blocks_.erase(it);
}

// A block last used at frame 100 is kept until 400 and dropped at 401.
void TextRenderer::EndFrame() {
    ++frame_;
    for (auto it = blocks_.begin(); it != blocks_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            // The iterator is moved on first, as Drop erases the node it pointed to.
            Drop(it++);
        } else {
            ++it;
        }
    }
    for (auto it = fonts_.begin(); it != fonts_.end();) {
        // Finished blocks hold their own pixels and do not need the font any more; Font opens it
        // again from fontBytes_ when a new block asks for it.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            TTF_CloseFont(it->second.font);
            it = fonts_.erase(it);
        } else {
            ++it;
        }
    }
}
