// How much work an SVG's rasterising is, read off its text before the rasteriser sees it: the
// rasteriser fills each shape over the rows and columns it covers, so the work grows with the
// sum of the shapes' covered areas in output pixels. Each shape counts its bounding box (its
// points and control points, widened by the widest stroke, through its transforms), clipped to
// the view; a shape whose numbers or transforms cannot be read counts the whole view.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cxx_compat.h"
#include "platform/graphics/raster.h"

namespace Raster {
namespace {

// Starts inside out, so the first Add sets all four sides and Empty() holds until then. A single
// point is not empty, though its area is zero; the stroke margin may still give it one.
struct Box {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -std::numeric_limits<double>::infinity(), y1 = x1;
    void Add(double x, double y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    bool Empty() const { return !(x1 >= x0 && y1 >= y0); }
};

// The character functions need a value in unsigned char range, hence the cast here and in the
// loops below: a plain char may be negative for non-ASCII text.
bool IsNumberStart(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.'; }

// The numbers of an attribute or path, in order; false when something else is in the way
// (only command letters, separators and numbers may be there).
class Numbers {
public:
    explicit Numbers(std::string_view s) : s_(s) {}
    void SkipSeparators() {
        while (at_ < s_.size() && (std::isspace(static_cast<unsigned char>(s_[at_])) || s_[at_] == ',')) ++at_;
    }
    bool AtNumber() {
        SkipSeparators();
        return at_ < s_.size() && IsNumberStart(s_[at_]);
    }
    std::optional<double> Next() {
        SkipSeparators();
        if (at_ >= s_.size()) return std::nullopt;
        std::size_t from = at_;
        // from_chars takes a leading minus but no plus, so a plus is stepped over by hand.
        if (s_[at_] == '+') from = ++at_;
        double v = 0;
        const auto [end, ec] = compat::from_chars(s_.data() + from, s_.data() + s_.size(), v);
        if (ec != std::errc{} || end == s_.data() + from || !std::isfinite(v)) return std::nullopt;
        // Reading stops where the number ends, so no separator is needed: "10-5" gives 10 and -5,
        // and "1.5.5" gives 1.5 and .5.
        at_ = static_cast<std::size_t>(end - s_.data());
        return v;
    }
    // Consumes a letter only. At a number it returns nothing and leaves the position there, which
    // lets PathBox repeat the previous command.
    std::optional<char> Command() {
        SkipSeparators();
        if (at_ >= s_.size() || !std::isalpha(static_cast<unsigned char>(s_[at_]))) return std::nullopt;
        return s_[at_++];
    }
    bool Done() {
        SkipSeparators();
        return at_ >= s_.size();
    }

private:
    std::string_view s_;
    std::size_t at_ = 0;
};

// Accepts a plain number or one in px, so "12px" gives 12. Other units leave text behind, fail the
// Done() test and give nothing, as "50%" and "2em" do.
std::optional<double> Length(std::string_view v) {
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
    if (v.ends_with("px")) v.remove_suffix(2);
    Numbers n(v);
    const auto d = n.Next();
    if (!d || !n.Done()) return std::nullopt;
    return d;
}

// The bounding box of a path's points and control points, in user units.
std::optional<Box> PathBox(std::string_view d) {
    Numbers n(d);
    Box box;
    // (cx, cy) is the current point and (sx, sy) the start of the subpath, where a close command
    // returns to.
    double cx = 0, cy = 0, sx = 0, sy = 0;
    char command = 0;
    while (!n.Done()) {
        // Without a new letter the last command applies again to the numbers that follow; numbers
        // before the first letter make the path unreadable.
        if (const auto c = n.Command()) {
            command = *c;
            // Closing takes no numbers, so it must skip the switch. A number straight after it
            // reaches the default case and makes the path unreadable.
            if (command == 'z' || command == 'Z') {
                cx = sx, cy = sy;
                continue;
            }
        } else if (command == 0) {
            return std::nullopt;
        }
        const bool rel = std::islower(static_cast<unsigned char>(command)) != 0;
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
        // The origin is fixed once per segment, so all the pairs of a relative curve count from
        // the segment's start, not from each other.
        const double ox = rel ? cx : 0, oy = rel ? cy : 0;
        auto pair = [&](double& x, double& y) {
            const auto a = n.Next(), b = n.Next();
            if (!a || !b) return false;
            x = ox + *a, y = oy + *b;
            return true;
        };
        double x = 0, y = 0;
        switch (upper) {
            case 'M':
            case 'L':
            case 'T':
                if (!pair(x, y)) return std::nullopt;
                box.Add(x, y);
                if (upper == 'M') {
                    sx = x, sy = y;
                    command = rel ? 'l' : 'L';  // further pairs are lines
                }
                cx = x, cy = y;
                break;
            case 'H':
            // One number moves one axis and the other keeps its value: from (5, 5), "h 10" goes to
            // (15, 5) and "V 0" to (5, 0).
            case 'V': {
                const auto v = n.Next();
                if (!v) return std::nullopt;
                (upper == 'H' ? cx : cy) = (upper == 'H' ? ox : oy) + *v;
                box.Add(cx, cy);
                break;
            }
            case 'C':
            case 'S':
            case 'Q': {
                // C has two control points and an end; S and Q have one and an end. From (5, 5),
                // "c 0 10 10 10 10 0" adds (5, 15), (15, 15) and (15, 5), and the last becomes the
                // current point.
                const int pairs = upper == 'C' ? 3 : 2;
                for (int i = 0; i < pairs; ++i) {
                    if (!pair(x, y)) return std::nullopt;
                    box.Add(x, y);
                }
                cx = x, cy = y;
                break;
            }
            case 'A': {
                // All five numbers must be read to reach the end point, although the rotation and
                // the two flags do not alter the box.
                const auto rx = n.Next(), ry = n.Next(), turn = n.Next(), large = n.Next(), sweep = n.Next();
                if (!rx || !ry || !turn || !large || !sweep || !pair(x, y)) return std::nullopt;
                // The arc stays within twice its radius of either end.
                const double r = 2 * std::max(std::abs(*rx), std::abs(*ry));
                // With radius 5 from (0, 0) to (10, 0), r is 10 and the box becomes -10 to 20
                // across and -10 to 10 down.
                for (const auto& [px, py] : {std::pair{cx, cy}, std::pair{x, y}}) {
                    box.Add(px - r, py - r);
                    box.Add(px + r, py + r);
                }
                cx = x, cy = y;
                break;
            }
            // One unknown letter gives up the whole path, because how many numbers it takes is not
            // known; the caller then counts the whole view.
            default: return std::nullopt;
        }
    }
    return box;
}

// A tag's attribute, or nothing.
std::optional<std::string_view> Attr(std::string_view tag, std::string_view name) {
    // A hit counts only with white space before it and an equals sign after it, so "x" is not
    // found inside "cx", nor "width" inside "stroke-width".
    for (std::size_t pos = 0; (pos = tag.find(name, pos)) != std::string_view::npos; pos += name.size()) {
        if (pos == 0 || !std::isspace(static_cast<unsigned char>(tag[pos - 1]))) continue;
        std::size_t i = pos + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        const std::size_t close = tag.find(tag[i], i + 1);
        if (close == std::string_view::npos) return std::nullopt;
        return tag.substr(i + 1, close - i - 1);
    }
    return std::nullopt;
}

// A missing attribute is 0 and leaves ok alone; an unreadable one also gives 0 but clears ok.
// Nothing here sets ok back to true, so one flag can cover several reads.
double Num(std::string_view tag, std::string_view name, bool& ok) {
    const auto v = Attr(tag, name);
    if (!v) return 0;
    const auto d = Length(*v);
    if (!d) ok = false;
    return d.value_or(0);
}

// The box of one basic shape or path; nothing when it cannot be read.
std::optional<Box> ShapeBox(std::string_view name, std::string_view tag) {
    bool ok = true;
    Box box;
    if (name == "rect") {
        const double x = Num(tag, "x", ok), y = Num(tag, "y", ok), w = Num(tag, "width", ok), h = Num(tag, "height", ok);
        box.Add(x, y);
        box.Add(x + w, y + h);
    } else if (name == "circle" || name == "ellipse") {
        const double cx = Num(tag, "cx", ok), cy = Num(tag, "cy", ok);
        const double rx = name == "circle" ? Num(tag, "r", ok) : Num(tag, "rx", ok);
        const double ry = name == "circle" ? rx : Num(tag, "ry", ok);
        box.Add(cx - rx, cy - ry);
        box.Add(cx + rx, cy + ry);
    } else if (name == "line") {
        box.Add(Num(tag, "x1", ok), Num(tag, "y1", ok));
        box.Add(Num(tag, "x2", ok), Num(tag, "y2", ok));
    } else if (name == "polygon" || name == "polyline") {
        Numbers n(Attr(tag, "points").value_or(""));
        while (!n.Done()) {
            // Points come in pairs, so an odd count of numbers makes the shape unreadable.
            const auto x = n.Next(), y = n.Next();
            if (!x || !y) return std::nullopt;
            box.Add(*x, *y);
        }
    } else {
        const auto d = Attr(tag, "d");
        if (!d) return Box{};
        return PathBox(*d);
    }
    if (!ok) return std::nullopt;
    return box;
}

// An affine map x' = a x + c y + e, y' = b x + d y + f, as SVG writes it.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // This times m: m maps first (a child's own transform under its parent's).
    Matrix Then(const Matrix& m) const {
        // The order matters: scale(2) followed by a child's translate(10, 0) gives e = 2 * 10 =
        // 20, while the reverse order would give 10.
        return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
    }
    // All four corners are mapped because a rotation or skew can make any of them the outermost.
    // The box must not be empty: infinity times a zero coefficient is not a number.
    Box Map(const Box& in) const {
        Box out;
        for (const double x : {in.x0, in.x1})
            for (const double y : {in.y0, in.y1}) out.Add(a * x + c * y + e, b * x + d * y + f);
        return out;
    }
};

// A transform attribute's list; nothing for what cannot be read.
std::optional<Matrix> ReadTransform(std::string_view s) {
    // Starts as the identity, which is also the result for an empty list.
    Matrix m;
    std::size_t at = 0;
    constexpr double kRad = 3.14159265358979323846 / 180;
    while (true) {
        while (at < s.size() && (std::isspace(static_cast<unsigned char>(s[at])) || s[at] == ',')) ++at;
        if (at >= s.size()) return m;
        const std::size_t open = s.find('(', at), close = s.find(')', at);
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
        std::string_view name = s.substr(at, open - at);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
        Numbers n(s.substr(open + 1, close - open - 1));
        std::vector<double> v;
        while (!n.Done()) {
            const auto x = n.Next();
            if (!x) return std::nullopt;
            v.push_back(*x);
        }
        Matrix t;
        if (name == "matrix" && v.size() == 6) t = {v[0], v[1], v[2], v[3], v[4], v[5]};
        else if (name == "translate" && (v.size() == 1 || v.size() == 2)) t.e = v[0], t.f = v.size() == 2 ? v[1] : 0;
        else if (name == "scale" && (v.size() == 1 || v.size() == 2)) t.a = v[0], t.d = v.size() == 2 ? v[1] : v[0];
        else if (name == "rotate" && (v.size() == 1 || v.size() == 3)) {
            const double r = v[0] * kRad, cs = std::cos(r), sn = std::sin(r);
            const double px = v.size() == 3 ? v[1] : 0, py = v.size() == 3 ? v[2] : 0;
            // Turns about (px, py) by folding the shift there and back into e and f. For rotate(90
            // 10 0), e is 10 and f is -10, so the point (10, 0) maps to itself.
            t = {cs, sn, -sn, cs, px - cs * px + sn * py, py - sn * px - cs * py};
        } else if (name == "skewX" && v.size() == 1) t.c = std::tan(v[0] * kRad);
        else if (name == "skewY" && v.size() == 1) t.b = std::tan(v[0] * kRad);
        else return std::nullopt;
        // Later entries act on the point first: under "translate(10 0) scale(2)", x = 1 becomes 2
        // and then 12.
        m = m.Then(t);
        at = close + 1;
    }
}

bool IsShape(std::string_view name) {
    return name == "rect" || name == "circle" || name == "ellipse" || name == "line" || name == "polygon" || name == "polyline" ||
           name == "path";
}

// The widest stroke the text gives anywhere (attribute or style), in user units.
double WidestStroke(std::string_view text) {
    // One width serves all shapes, so inheritance and style rules need no tracking; the price is
    // that a single wide stroke raises the count of every shape.
    double widest = 0;
    constexpr std::string_view key = "stroke-width";
    for (std::size_t pos = 0; (pos = text.find(key, pos)) != std::string_view::npos;) {
        pos += key.size();
        std::size_t i = pos;
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '=' || text[i] == ':' ||
                                   text[i] == '"' || text[i] == '\''))
            ++i;
        double v = 0;
        const auto [end, ec] = compat::from_chars(text.data() + i, text.data() + text.size(), v);
        // A value that does not start with a number, such as "inherit", counts as at least 1.
        if (ec == std::errc{} && std::isfinite(v)) widest = std::max(widest, std::abs(v));
        else widest = std::max(widest, 1.0);
    }
    return widest;
}
}  // namespace

// Walks the tags once, keeping a stack of transforms for the open elements, and adds up each
// shape's clipped area in output pixels. The sum is a double because many overlapping shapes can
// add up to far more than the image's own area.
double SvgWork(std::string_view text, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    const double outW = width, outH = height;
    // The view in user units, and the scale the rasteriser fits it into width x height with.
    double vx = 0, vy = 0, vw = outW, vh = outH;
    if (const std::size_t open = text.find("<svg"); open != std::string_view::npos) {
        const std::string_view tag = text.substr(open, text.find('>', open) - open);
        bool viewRead = false;
        if (const auto vb = Attr(tag, "viewBox")) {
            Numbers n(*vb);
            const auto a = n.Next(), b = n.Next(), c = n.Next(), d = n.Next();
            // Both sizes must be positive because the scale divides by them. If neither the
            // viewBox nor width and height will do, the view stays at the output size and the
            // scale is 1.
            if (a && b && c && d && *c > 0 && *d > 0) vx = *a, vy = *b, vw = *c, vh = *d, viewRead = true;
        }
        if (!viewRead) {
            const auto w = Attr(tag, "width"), h = Attr(tag, "height");
            const auto wl = w ? Length(*w) : std::nullopt, hl = h ? Length(*h) : std::nullopt;
            if (wl && hl && *wl > 0 && *hl > 0) vw = *wl, vh = *hl;
        }
    }
    // The smaller ratio keeps the whole view inside the output: a 100 x 50 view in 200 x 200 gets
    // scale 2, and its area counts 100 * 50 * 4 = 20000.
    const double scale = std::min(outW / vw, outH / vh);
    const double viewArea = vw * vh * scale * scale;
    // A stroke is centred on its outline, so half its width lies on each side.
    const double margin = WidestStroke(text) / 2;

    double work = 0;
    // The map from each open element's units to the view's, with its ancestors'; none when a
    // transform on the way cannot be read (its shapes count the whole view).
    std::vector<std::optional<Matrix>> maps{Matrix{}};
    for (std::size_t at = 0; (at = text.find('<', at)) != std::string_view::npos;) {
        // Skipped as a whole up to its end mark, since tags inside a comment must neither count
        // nor touch the stack.
        if (text.substr(at, 4) == "<!--") {
            const std::size_t end = text.find("-->", at + 4);
            if (end == std::string_view::npos) break;
            at = end + 3;
            continue;
        }
        const std::size_t end = text.find('>', at);
        if (end == std::string_view::npos) break;
        const std::string_view tag = text.substr(at + 1, end - at - 1);
        at = end + 1;
        // Declarations and processing instructions have no closing tag, so they must not reach the
        // push below. The empty test also protects the reads of the first and last character.
        if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
        if (tag[0] == '/') {
            // The identity at the bottom stays, so surplus closing tags cannot empty the stack and
            // back() remains valid.
            if (maps.size() > 1) maps.pop_back();
            continue;
        }
        std::size_t nameEnd = 0;
        while (nameEnd < tag.size() && !std::isspace(static_cast<unsigned char>(tag[nameEnd])) && tag[nameEnd] != '/') ++nameEnd;
        const std::string_view name = tag.substr(0, nameEnd);
        // Starts from the parent's map; if that is missing, the element's own transform cannot
        // restore it and its children inherit the gap.
        std::optional<Matrix> map = maps.back();
        if (const auto t = Attr(tag, "transform"); t && map) {
            const auto own = ReadTransform(*t);
            map = own ? std::optional<Matrix>(map->Then(*own)) : std::nullopt;
        }
        const bool selfClosed = tag.back() == '/';
        if (IsShape(name)) {
            std::optional<Box> box = map ? ShapeBox(name, tag) : std::nullopt;
            if (box && !box->Empty()) {
                // Widened before mapping, so the stroke grows with the transform: a margin of 1
                // under scale(3) becomes 3.
                box->x0 -= margin, box->y0 -= margin, box->x1 += margin, box->y1 += margin;
                box = map->Map(*box);
            }
            // Finite inputs can still overflow in the sums and products above, and such a box
            // counts as the whole view too.
            if (!box || !std::isfinite(box->x0) || !std::isfinite(box->x1) || !std::isfinite(box->y0) || !std::isfinite(box->y1)) {
                work += viewArea;
            } else if (!box->Empty()) {
                // Clipping is done in view units, then scaled twice for an area: in a 100 x 100
                // view at scale 2, a box from -10 to 30 across and 20 to 50 down adds 30 * 30 * 4
                // = 3600.
                const double x0 = std::max(box->x0, vx), x1 = std::min(box->x1, vx + vw);
                const double y0 = std::max(box->y0, vy), y1 = std::min(box->y1, vy + vh);
                if (x1 > x0 && y1 > y0) work += (x1 - x0) * (y1 - y0) * scale * scale;
            }
        }
        // Shapes are pushed as well as groups, because each closing tag pops one entry whatever
        // its name.
        if (!selfClosed) maps.push_back(map);
    }
    return work;
}

}  // namespace Raster
