#include "platform/graphics/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>
#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#endif

#include "platform/base/checked_write.h"
#include "platform/base/cxx_compat.h"
#include "platform/base/log.h"
#include "platform/base/memory_budget.h"
#include "platform/graphics/screen.h"

namespace {

std::uint8_t UnitToByte(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

// Every half float maps to one byte; the renderer converts whole canvases per frame.
const std::array<std::uint8_t, 65536>& HalfToByteTable() {
    static const std::array<std::uint8_t, 65536> table = [] {
        std::array<std::uint8_t, 65536> t{};
        for (std::uint32_t h = 0; h < 65536; ++h) t[h] = UnitToByte(Texture2D::HalfToFloat(static_cast<std::uint16_t>(h)));
        return t;
    }();
    return table;
}

// Half floats to bytes, as the table has them, 32 at a time on processors with F16C: the table's
// lookups cost most of a canvas's refresh. The half converts to a float exactly and v * 255 + 0.5
// is exact in floats (v has 11 significant bits), so truncating it gives the table's byte. One to
// infinity is held at 1 first; min(1, v) keeps a NaN, which truncates to INT_MIN; the signed and
// unsigned saturating packs then take NaN and negatives to 0 and nothing passes 255.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2,f16c,fma"))) inline __m256i HalvesToInts(const std::uint16_t* src) {
    const __m256 v = _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
    return _mm256_cvttps_epi32(_mm256_fmadd_ps(_mm256_min_ps(_mm256_set1_ps(1.0f), v), _mm256_set1_ps(255.0f), _mm256_set1_ps(0.5f)));
}

__attribute__((target("avx2,f16c,fma"))) std::size_t HalvesToBytesF16c(const std::uint16_t* src, std::uint8_t* dst, std::size_t n) {
    // The packs work within 128-bit lanes: the dwords come out as 0 2 4 6 1 3 5 7 of the 32 bytes.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i lo = _mm256_packs_epi32(HalvesToInts(src + i), HalvesToInts(src + i + 8));
        const __m256i hi = _mm256_packs_epi32(HalvesToInts(src + i + 16), HalvesToInts(src + i + 24));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(lo, hi), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), bytes);
    }
    return i;
}
#endif

void HalvesToBytes(const std::uint16_t* src, std::uint8_t* dst, std::size_t n) {
    std::size_t i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    // clang knows no "f16c" for __builtin_cpu_supports: its bit is read off cpuid instead.
    static const bool f16c = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __get_cpuid(1, &a, &b, &c, &d) && (c & bit_F16C) != 0;
    }();
    if (f16c) i = HalvesToBytesF16c(src, dst, n);
#endif
    const auto& table = HalfToByteTable();
    for (; i < n; ++i) dst[i] = table[src[i]];
}

PixelRect Union(PixelRect a, PixelRect b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect Clip(PixelRect r, int width, int height) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, width), y1 = std::min(r.y + r.h, height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The PNG bytes of `surface`, through an SDL stream that appends to a string.
bool EncodePNG(SDL_Surface* surface, std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops* ctx, Sint64, int whence) -> Sint64 {
        // libpng only asks where it is; it never moves.
        return whence == RW_SEEK_CUR ? static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size()) : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* ptr, size_t size, size_t num) -> size_t {
        static_cast<std::string*>(ctx->hidden.unknown.data1)->append(static_cast<const char*>(ptr), size * num);
        return num;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    return IMG_SavePNG_RW(surface, rw, 1) == 0;
}
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), format_(format) {
    // The last guard of the memory budget: the callers that read sizes from files check first
    // and name what asked; a size past it here is still one line and an empty texture.
    if (const std::string over = MemoryBudget::OverPixels(width, height); !over.empty()) {
        Log::Error("texture " + std::to_string(width) + " x " + std::to_string(height) + ": " + over + "; an empty texture instead");
        width_ = height_ = 0;
    }
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (format_ == TextureFormat::RGBAHalf) half_.assign(pixels * 4, 0);
    else bytes_.assign(pixels * 3, 0);
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    if (format_ == TextureFormat::RGBAHalf) {
        const std::uint16_t* p = &half_[i * 4];
        return {HalfToFloat(p[0]), HalfToFloat(p[1]), HalfToFloat(p[2]), HalfToFloat(p[3])};
    }
    const std::uint8_t* p = &bytes_[i * 3];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    if (format_ == TextureFormat::RGBAHalf) {
        std::uint16_t* p = &half_[i * 4];
        p[0] = FloatToHalf(c.r);
        p[1] = FloatToHalf(c.g);
        p[2] = FloatToHalf(c.b);
        p[3] = FloatToHalf(c.a);
    } else {
        std::uint8_t* p = &bytes_[i * 3];
        p[0] = UnitToByte(c.r);
        p[1] = UnitToByte(c.g);
        p[2] = UnitToByte(c.b);
    }
    dirty_ = Union(dirty_, {x, y, 1, 1});
}

void Texture2D::Fill(Color c) {
    if (format_ == TextureFormat::RGBAHalf) {
        const std::uint16_t v[4] = {FloatToHalf(c.r), FloatToHalf(c.g), FloatToHalf(c.b), FloatToHalf(c.a)};
        for (std::size_t i = 0; i < half_.size(); i += 4) std::copy(v, v + 4, &half_[i]);
    } else {
        const std::uint8_t v[3] = {UnitToByte(c.r), UnitToByte(c.g), UnitToByte(c.b)};
        for (std::size_t i = 0; i < bytes_.size(); i += 3) std::copy(v, v + 3, &bytes_[i]);
    }
    dirty_ = {0, 0, width_, height_};
}

void Texture2D::MarkDirty(PixelRect r) { dirty_ = Union(dirty_, Clip(r, width_, height_)); }

void Texture2D::ReadPixels(PixelRect source, int destX, int destY) {
    const std::shared_ptr<Texture2D> screen = Screen::Capture();
    if (!screen) return;
    // Clip the source to the screen, then what is left to this texture.
    PixelRect src = Clip(source, screen->Width(), screen->Height());
    destX += src.x - source.x;
    destY += src.y - source.y;
    const PixelRect dst = Clip({destX, destY, src.w, src.h}, width_, height_);
    if (dst.Empty()) return;
    src = {src.x + dst.x - destX, src.y + dst.y - destY, dst.w, dst.h};
    const bool whole = src.x == 0 && src.y == 0 && src.w == screen->Width() && src.h == screen->Height() && dst.x == 0 &&
                       dst.y == 0 && dst.w == width_ && dst.h == height_;
    if (format_ == TextureFormat::RGB24 && whole && screen.use_count() == 1 && screen->Format() == TextureFormat::RGB24) {
        // The whole of a frame read for this call only: its pixels are taken, not copied.
        bytes_.swap(screen->bytes_);
    } else if (format_ == TextureFormat::RGB24) {
        // The screen is RGB24 too: whole rows at a time.
        const auto row = static_cast<std::size_t>(dst.w) * 3;
        for (int y = 0; y < dst.h; ++y) {
            const std::size_t from = (static_cast<std::size_t>(src.y + y) * static_cast<std::size_t>(screen->Width()) +
                                      static_cast<std::size_t>(src.x)) * 3;
            const std::size_t to = (static_cast<std::size_t>(dst.y + y) * static_cast<std::size_t>(width_) +
                                    static_cast<std::size_t>(dst.x)) * 3;
            std::copy_n(screen->ByteData() + from, row, bytes_.data() + to);
        }
    } else {
        for (int y = 0; y < dst.h; ++y)
            for (int x = 0; x < dst.w; ++x) SetPixel(dst.x + x, dst.y + y, screen->GetPixel(src.x + x, src.y + y));
    }
    MarkDirty(dst);
}

void Texture2D::Apply() {
    // Writes through HalfData()/ByteData() may not have been marked: an Apply with nothing
    // marked shows the whole texture rather than risk showing stale pixels.
    appliedDirty_ = dirty_.Empty() ? PixelRect{0, 0, width_, height_} : dirty_;
    dirty_ = {};
    ++version_;
    history_[version_ % kHistory] = appliedDirty_;
}

PixelRect Texture2D::ChangedSince(std::uint64_t version) const {
    if (version >= version_) return {};
    if (version_ - version > kHistory) return {0, 0, width_, height_};
    PixelRect r{};
    for (std::uint64_t v = version + 1; v <= version_; ++v) r = Union(r, history_[v % kHistory]);
    return r;
}

void Texture2D::CopyRGBA8(PixelRect region, std::uint8_t* out, int pitch) const {
    const PixelRect r = Clip(region, width_, height_);
    if (r.Empty() || !out) return;
    for (int row = 0; row < r.h; ++row) {
        const int y = r.y + r.h - 1 - row;  // the region's top row first
        std::uint8_t* dst = out + static_cast<std::ptrdiff_t>(row) * pitch;
        const std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(r.x);
        if (format_ == TextureFormat::RGBAHalf) {
            const std::uint16_t* src = &half_[first * 4];
            HalvesToBytes(src, dst, static_cast<std::size_t>(r.w) * 4);
        } else {
            const std::uint8_t* src = &bytes_[first * 3];
            for (int x = 0; x < r.w; ++x) {
                dst[x * 4 + 0] = src[x * 3 + 0];
                dst[x * 4 + 1] = src[x * 3 + 1];
                dst[x * 4 + 2] = src[x * 3 + 2];
                dst[x * 4 + 3] = 255;
            }
        }
    }
}

std::vector<std::uint8_t> Texture2D::ToRGBA8() const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    CopyRGBA8({0, 0, width_, height_}, out.data(), width_ * 4);
    return out;
}

namespace {
bool SavePixels(void* pixels, int width, int height, int pitch, bool rgb, const std::filesystem::path& file, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = file.string() + ": the texture is empty";
        return false;
    }
    std::error_code ec;
    const std::filesystem::path parent = file.parent_path();
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
        error = file.string() + ": no such folder";
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, rgb ? 24 : 32, pitch,
                                                              rgb ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = file.string() + ": " + SDL_GetError();
        return false;
    }
    // Encoded in memory, then written with every write checked: a full disk is a failure.
    std::string png;
    const bool encoded = EncodePNG(surface, png);
    SDL_FreeSurface(surface);
    if (!encoded) {
        error = file.string() + ": " + SDL_GetError();
        return false;
    }
    return CheckedWrite::WholeFile(file, png, error);
}
}  // namespace

bool SaveRGB24PNG(const std::uint8_t* rows, int width, int height, const std::filesystem::path& file, std::string& error) {
    // SDL's surface takes the pixels without const; the encoder only reads them.
    return SavePixels(const_cast<std::uint8_t*>(rows), width, height, width * 3, true, file, error);
}

bool Texture2D::SavePNG(const std::filesystem::path& file, std::string& error) const {
    if (width_ == 0 || height_ == 0) {
        error = file.string() + ": the texture is empty";
        return false;
    }
    // RGB textures stay RGB in the file: a screenshot has no alpha channel.
    const bool rgb = format_ == TextureFormat::RGB24;
    std::vector<std::uint8_t> pixels;
    int pitch = width_ * 4;
    if (rgb) {
        pitch = width_ * 3;
        pixels.resize(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height_));
        for (int row = 0; row < height_; ++row)
            std::copy_n(&bytes_[static_cast<std::size_t>(height_ - 1 - row) * static_cast<std::size_t>(pitch)], pitch,
                        &pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(pitch)]);
    } else {
        pixels = ToRGBA8();
    }
    return SavePixels(pixels.data(), width_, height_, pitch, rgb, file, error);
}

bool Texture2D::SavePNG(const std::filesystem::path& file) const {
    std::string error;
    if (SavePNG(file, error)) return true;
    Log::Error("cannot save " + error);
    return false;
}

std::uint16_t Texture2D::FloatToHalf(float f) {
    const std::uint32_t x = compat::bit_cast<std::uint32_t>(f);
    const std::uint16_t sign = static_cast<std::uint16_t>((x >> 16) & 0x8000u);
    const std::uint32_t absx = x & 0x7fffffffu;
    if (absx >= 0x7f800000u) {  // infinity, or NaN kept quiet and non-zero
        if (absx == 0x7f800000u) return sign | 0x7c00u;
        return static_cast<std::uint16_t>(sign | 0x7e00u | ((absx >> 13) & 0x3ffu));
    }
    if (absx >= 0x477ff000u) return sign | 0x7c00u;  // 65520 and above round to infinity
    if (absx < 0x38800000u) {                        // below 2^-14: a subnormal half, or zero
        if (absx <= 0x33000000u) return sign;        // up to 2^-25 (a tie) rounds to zero
        const std::uint32_t mant = (absx & 0x7fffffu) | 0x800000u;
        const int shift = 126 - static_cast<int>(absx >> 23);
        std::uint32_t r = mant >> shift;
        const std::uint32_t rem = mant & ((1u << shift) - 1u), halfway = 1u << (shift - 1);
        if (rem > halfway || (rem == halfway && (r & 1u))) ++r;
        return static_cast<std::uint16_t>(sign | r);
    }
    std::uint32_t r = (absx - 0x38000000u) >> 13;  // exponent rebiased from 127 to 15
    const std::uint32_t rem = absx & 0x1fffu;
    if (rem > 0x1000u || (rem == 0x1000u && (r & 1u))) ++r;  // to nearest, ties to even
    return static_cast<std::uint16_t>(sign | r);
}

float Texture2D::HalfToFloat(std::uint16_t h) {
    const std::uint32_t sign = static_cast<std::uint32_t>(h & 0x8000u) << 16;
    const std::uint32_t exp = (h >> 10) & 0x1fu, mant = h & 0x3ffu;
    if (exp == 0) {
        const float v = std::ldexp(static_cast<float>(mant), -24);
        return sign ? -v : v;
    }
    if (exp == 31) return compat::bit_cast<float>(sign | 0x7f800000u | (mant << 13));
    return compat::bit_cast<float>(sign | ((exp + 112u) << 23) | (mant << 13));
}
