#include "platform/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/scene/camera.h"
#include "platform/graphics/image.h"
#include "platform/graphics/raster.h"
#include "platform/graphics/raster_cache.h"
#include "platform/graphics/label.h"
#include "platform/base/log.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer_blit.h"
#include "platform/render/frame_layers.h"
#include "platform/render/renderer_quad.h"
#include "platform/render/renderer_sprites.h"
#include "platform/render/renderer_stretch.h"
#include "platform/render/renderer_text.h"
#include "platform/render/renderer_turned.h"
#include "platform/render/renderer_window.h"
#include "platform/scene/scene.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/graphics/texture.h"

namespace {
constexpr float kPixelsPerUnit = 100.0f;  // sprite pixels per world unit
constexpr const char* kCanvas = "Canvas";
constexpr const char* kOverlay = "OverlayCanvas";
constexpr Uint64 kResizeSettleMs = 250;  // a resize this long ago has ended
// Frames in a row a deeper saved layer must have been possible before a whole frame saves it.
constexpr int kSettledFrames = 8;

Affine Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0, 0}; }

float Length(SDL_FPoint a, SDL_FPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Screen pixels per sprite pixel where the corners of a sprite of `size` land.
float PixelScale(const Quad::Corners& c, Vec2 size) {
    const float sx = size.x > 0 ? Length(c.bottomLeft, c.bottomRight) / size.x : 0;
    const float sy = size.y > 0 ? Length(c.bottomLeft, c.topLeft) / size.y : 0;
    return std::max(sx, sy);
}

Color Tinted(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

bool IsCanvasRoot(const GameObject& o) { return !o.Parent() && (o.Name() == kCanvas || o.Name() == kOverlay); }
}  // namespace

struct Renderer::Impl {
    Options options;
    std::string error;
    Redraw redraw = Redraw::Changed;
    bool ownsVideo = false;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // where every frame is drawn, headless or in a window
    SDL_Renderer* renderer = nullptr;
    int width = 0, height = 0;
    std::unique_ptr<SpriteTextures> sprites;
    std::unique_ptr<TextRenderer> text;
    StretchCache stretches;
    std::function<void()> videoLayer;
    std::function<void()> topLayer;
    SDL_Texture* video = nullptr;
    int videoW = 0, videoH = 0;
    Affine view;  // world units to SDL pixels (y down)
    std::optional<SDL_Rect> clip;  // what a clipping rectangle leaves of the screen
    std::optional<SDL_Rect> executedClip;  // the clip set on the SDL renderer
    std::optional<std::uint64_t> drawnFrame;  // the scene frame the target holds
    std::optional<Uint64> resizedAt;          // SDL ticks of the last resize still settling
    SDL_Point windowed{};                     // the window's size before full screen; 0: none yet
    std::unique_ptr<FrameLayers> layers;
    DrawList next;            // what the frame being drawn draws
    DrawList shown;           // what the target shows
    bool shownValid = false;  // the target holds exactly `shown`
    std::size_t base = 0;     // the saved layer holds the first `base` commands of `shown`
    std::size_t deeperAt = 0;  // the layer the last frames could all have saved, when above `base`
    int deeperFrames = 0;      // frames in a row since then that could have saved a layer above `base`
    std::vector<SDL_Rect> unpresented;  // what changed since the window last showed the frame
    std::uint64_t videoRevision = 0;
    RedrawPlan plan;  // reused from frame to frame
    DrawStats stats;

    struct WorldItem {
        int order;
        const Component* component;
        Affine world;
        bool onCanvas;
    };
    std::vector<WorldItem> worldItems;  // reused from frame to frame

    ~Impl() { Release(); }

    // The drawing half: the surface, its software renderer and the textures made for it.
    void ReleaseDrawing() {
        drawnFrame.reset();
        layers.reset();
        shown.clear();
        shownValid = false;
        base = 0;
        unpresented.clear();
        sprites.reset();
        stretches = StretchCache{};
        text.reset();
        if (video) SDL_DestroyTexture(video);
        video = nullptr;
        if (renderer) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        if (surface) SDL_FreeSurface(surface);
        surface = nullptr;
    }

    void Release() {
        ReleaseDrawing();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ownsVideo = false;
    }

    void Attach() {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        sprites = std::make_unique<SpriteTextures>(renderer);
        text = std::make_unique<TextRenderer>(renderer);
        layers = std::make_unique<FrameLayers>(renderer, surface);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SetSize(width, height);
    }

    // The frame is the top-left `w` x `h` of the surface; what it showed is drawn again whole.
    void SetSize(int w, int h) {
        width = w;
        height = h;
        const SDL_Rect viewport{0, 0, w, h};
        SDL_RenderSetViewport(renderer, &viewport);
        SDL_RenderSetClipRect(renderer, nullptr);
        executedClip.reset();
        Camera::Main().SetScreenSize(width, height);
        if (sprites) sprites->SetScreen(w, h);
        stretches.SetScreen(w, h);
        drawnFrame.reset();
        shownValid = false;
        unpresented.assign(1, viewport);
    }

    // Both headless and in a window the frame is drawn in software on an off-screen surface: the
    // screenshots are the window's pixels, and only what changed goes to the screen. The surface
    // may be larger than the frame (`roomW` x `roomH`), so that a window can grow into it.
    bool CreateDrawing(int w, int h, int roomW = 0, int roomH = 0) {
        if (w <= 0 || h <= 0) {
            error = "the screen size must be above 0";
            return false;
        }
        surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, roomW), std::max(h, roomH), 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) {
            error = std::string("cannot draw off screen: ") + SDL_GetError();
            return false;
        }
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);  // shown as it is
        width = w;
        height = h;
        Attach();
        return true;
    }

    bool CreateWindowed() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no video: ") + SDL_GetError();
            return false;
        }
        ownsVideo = true;
        // Without a display SDL falls back to drivers that open no visible window; a game nobody
        // can see is no window at all, unless the driver was asked for by name.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
            error = "no display (video driver " + driver + ")";
            return false;
        }
        const std::optional<RendererWindow::Opened> opened = RendererWindow::Open(options, error);
        if (!opened) return false;
        window = opened->window;
        return CreateDrawing(opened->width, opened->height, opened->roomWidth, opened->roomHeight);
    }

    // The changed parts of the frame to the window, and only those.
    void PresentToWindow() {
        SDL_RenderFlush(renderer);
        // The frame's see-through windows: the cuts of the list it shows.
        std::vector<SDL_Rect> cuts;
        for (const DrawCommand& d : shown)
            if (!d.texture && d.tint.a == 0) cuts.push_back(d.Bounds(width, height));
        RendererWindow::Show(window, surface, width, height, unpresented, cuts);
        unpresented.clear();
    }

    void UpdateView() {
        Camera& cam = Camera::Main();
        cam.SetScreenSize(width, height);
        const Vec2 o = cam.WorldToScreen({0, 0, 0});
        const Vec2 ex = cam.WorldToScreen({1, 0, 0}) - o, ey = cam.WorldToScreen({0, 1, 0}) - o;
        const float h = static_cast<float>(height);
        view = {ex.x, -ex.y, ey.x, -ey.y, o.x, h - o.y, 0};
    }

    // Drawing is recorded first and carried out once the frame's list is complete.
    void Emit(SDL_Texture* tex, std::uint64_t revision, const Quad::Corners& c, SDL_Color tint) {
        if (!tex || tint.a == 0) return;
        next.push_back({tex, revision, c, tint, clip});
        next.back().plain = PlainPixels(c, width, height);
    }
    void Emit(const SpriteTextures::Drawn& t, const Quad::Corners& c, SDL_Color tint) {
        if (!t.texture || tint.a == 0) return;
        next.push_back({t.texture, t.revision, c, tint, clip, t.previous, t.changed, t.flat, t.content});
        next.back().plain = PlainPixels(c, width, height);
    }
    void EmitFilled(const Quad::Corners& c, SDL_Color color) {
        if (color.a == 0) return;
        next.push_back({nullptr, 0, c, color, clip});
        next.back().plain = PlainPixels(c, width, height);
    }
    // A filled quad of no colour and no alpha is the one kind that is never blended: its pixels
    // become clear, a window onto what lies beneath the frame.
    void EmitCut(const Quad::Corners& c) { next.push_back({nullptr, 0, c, SDL_Color{0, 0, 0, 0}, clip}); }
    // The part of the frame a draw clipped to `within` may touch; none when the clip misses the frame.
    std::optional<SDL_Rect> FrameArea(const std::optional<SDL_Rect>& within) const {
        const SDL_Rect frame{0, 0, width, height};
        SDL_Rect area = frame;
        if (within && !SDL_IntersectRect(&*within, &frame, &area)) return std::nullopt;
        return area;
    }
    void Execute(const DrawCommand& d) { Execute(d, d.clip); }
    void Execute(const DrawCommand& d, const std::optional<SDL_Rect>& within) {
        if (d.texture && Turned::Wanted(d.corners)) {
            const std::optional<SDL_Rect> area = FrameArea(within);
            if (!area) return;
            SDL_RenderFlush(renderer);  // what came before is on the surface first
            if (Turned::Draw(d.texture, d.corners, d.tint, surface, *area)) return;
        } else if (Blit::Takes(d.texture, d.tint)) {
            // An unscaled copy of a game texture: blended here, a canvas's worth at a time.
            if (const std::optional<SDL_Rect> dst = Quad::PlainCopyRect(renderer, d.corners)) {
                const std::optional<SDL_Rect> area = FrameArea(within);
                if (!area) return;
                SDL_RenderFlush(renderer);
                if (Blit::Draw(d.texture, *dst, d.tint, surface, *area)) return;
            }
        }
        if (!SameClip(within, executedClip)) {
            executedClip = within;
            SDL_RenderSetClipRect(renderer, executedClip ? &*executedClip : nullptr);
        }
        if (d.texture && !d.flat) {
            // Art drawn at another size than its raster, stretched once for as long as that size lasts.
            if (const std::optional<SDL_Rect> dst = Quad::PlainCopyRect(renderer, d.corners)) {
                const std::optional<SDL_Rect> area = FrameArea(within);
                if (!area) return;
                SDL_RenderFlush(renderer);
                if (stretches.Draw(d.texture, d.revision, *dst, d.tint, surface, width, height, *area)) return;
            }
        }
        if (d.texture && d.flat) Quad::DrawFlat(renderer, d.texture, d.corners, d.tint);
        else if (d.texture) Quad::DrawTexture(renderer, d.texture, d.corners, d.tint);
        else if (d.tint.a == 0) Quad::DrawCut(renderer, d.corners);
        else Quad::DrawFilled(renderer, d.corners, d.tint);
    }

    bool Hidden() const { return window && (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0; }

    // Carries out `next` over what the target shows: nothing when nothing changed, else the
    // part that changed, rebuilt from the saved layer, else the whole frame.
    void Render();
    // The saved layer reaches no higher than `highest` commands.
    void RenderWhole(std::size_t highest = SIZE_MAX);

    void DrawSprite(const Sprite& sprite, const Affine& toPixels, Color tint) {
        const SpriteData* sd = sprite.get();
        if (!sd || !(tint.a > 0)) return;
        const float x0 = -sd->pivot.x * sd->size.x, y0 = -sd->pivot.y * sd->size.y;
        const Quad::Corners c = Quad::Place(toPixels, x0, y0, x0 + sd->size.x, y0 + sd->size.y);
        // Nothing to rasterise for a sprite scaled to nothing (a title before it pops up).
        if (Quad::OffScreen(c, width, height) || Quad::Point(c)) return;
        const SpriteTextures::Drawn t = sprites->For(*sd, PixelScale(c, sd->size));
        Emit(t, c, Quad::ToSDL(tint));
    }

    void DrawImage(const GameObject& o, const Affine& world, const Image& img) {
        if (!(img.color.a > 0) && !img.seeThrough) return;
        const UIRect& r = *o.rect;
        float x0 = -r.pivot.x * r.size.x, y0 = -r.pivot.y * r.size.y, w = r.size.x, h = r.size.y;
        const SpriteData* sd = img.sprite.get();
        if (sd && img.preserveAspect && sd->size.x > 0 && sd->size.y > 0 && w > 0 && h > 0) {
            // Fit the sprite inside the rectangle; the spare room goes to the pivot's sides.
            const float aspect = sd->size.x / sd->size.y;
            if (w / h > aspect) {
                const float fitted = h * aspect;
                x0 += (w - fitted) * r.pivot.x;
                w = fitted;
            } else {
                const float fitted = w / aspect;
                y0 += (h - fitted) * r.pivot.y;
                h = fitted;
            }
        }
        const Affine m = view * world;
        const Quad::Corners c = Quad::Place(m, x0, y0, x0 + w, y0 + h);
        if (Quad::OffScreen(c, width, height) || Quad::Point(c)) return;
        if (img.seeThrough) return EmitCut(c);
        if (!sd) return EmitFilled(c, Quad::ToSDL(img.color));
        const SpriteTextures::Drawn t = sprites->For(*sd, PixelScale(c, sd->size));
        Emit(t, c, Quad::ToSDL(img.color));
    }

    void DrawLabel(const GameObject& o, const Affine& world, const Label& label) {
        if (label.text.empty() || !(label.color.a > 0) || !(label.fontSize > 0)) return;
        const Affine m = view * world;
        const float pixelsPerUnit = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
        const int size = TextRenderer::BucketSize(label.fontSize * pixelsPerUnit);
        if (size <= 0) return;
        const float unitsPerFontPixel = label.fontSize / static_cast<float>(size);
        const UIRect r = o.rect.value_or(UIRect{{0, 0}, {0.5f, 0.5f}});  // no rectangle: centred, unwrapped
        const int wrap = r.size.x > 0 ? static_cast<int>(std::lround(r.size.x / unitsPerFontPixel)) : 0;
        const int boxHeight = r.size.y > 0 ? static_cast<int>(std::lround(r.size.y / unitsPerFontPixel)) : 0;
        const TextRenderer::Block* block = text->Render(label, size, wrap, boxHeight);
        if (!block) return;
        const float bw = static_cast<float>(block->width) * unitsPerFontPixel, bh = static_cast<float>(block->height) * unitsPerFontPixel;
        const float rx0 = -r.pivot.x * r.size.x, ry0 = -r.pivot.y * r.size.y;
        float x0 = rx0 + (r.size.x - bw) * 0.5f;
        if (label.align == Label::Align::Left) x0 = rx0;
        if (label.align == Label::Align::Right) x0 = rx0 + r.size.x - bw;
        const float y0 = ry0 + (r.size.y - bh) * 0.5f;
        const Quad::Corners c = Quad::Place(m, x0, y0, x0 + bw, y0 + bh);
        if (Quad::OffScreen(c, width, height)) return;
        const Color tint = block->tinted ? label.color : Color{1, 1, 1, label.color.a};
        Emit(block->texture, block->serial, c, Quad::ToSDL(tint));
    }

    // Bones are in sprite pixels: canvas units on a canvas, 0.01 world units elsewhere.
    void DrawSkeleton(const SkeletonAnimation& sk, const Affine& world, bool onCanvas) {
        if (!(sk.color.a > 0)) return;
        const Affine base = view * world * (onCanvas ? Affine{} : Scale(1 / kPixelsPerUnit, 1 / kPixelsPerUnit));
        for (const SkeletonAnimation::Part& p : sk.Parts()) DrawSprite(p.sprite, base * p.matrix, Tinted(sk.color, p.alpha));
    }

    // Like bones: a sprite pixel is a canvas unit on a canvas, 0.01 world units elsewhere.
    void DrawSpriteRenderer(const SpriteRenderer& sr, const Affine& world, bool onCanvas) {
        const float s = onCanvas ? 1 : 1 / kPixelsPerUnit;
        DrawSprite(sr.sprite, view * world * Scale(sr.flipX ? -s : s, s), sr.color);
    }

    // The screen box of a rectangle, within the clip already set.
    SDL_Rect ClipOf(const UIRect& r, const Affine& world) const {
        const float x0 = -r.pivot.x * r.size.x, y0 = -r.pivot.y * r.size.y;
        const Quad::Corners c = Quad::Place(view * world, x0, y0, x0 + r.size.x, y0 + r.size.y);
        const SDL_FPoint pts[] = {c.bottomLeft, c.bottomRight, c.topLeft, c.topRight};
        float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
        for (const SDL_FPoint& p : pts) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        const int outerX0 = clip ? clip->x : 0, outerY0 = clip ? clip->y : 0;
        const int outerX1 = clip ? clip->x + clip->w : width, outerY1 = clip ? clip->y + clip->h : height;
        const int bx0 = std::max(outerX0, static_cast<int>(std::lround(minX)));
        const int by0 = std::max(outerY0, static_cast<int>(std::lround(minY)));
        const int bx1 = std::min(outerX1, static_cast<int>(std::lround(maxX)));
        const int by1 = std::min(outerY1, static_cast<int>(std::lround(maxY)));
        return {bx0, by0, std::max(0, bx1 - bx0), std::max(0, by1 - by0)};
    }

    // Recorded with each command; set on the renderer when the command is carried out.
    void SetClip(const std::optional<SDL_Rect>& r) { clip = r; }

    // Canvas pass: hierarchy order, each object's components in their order, then its children.
    void DrawCanvas(const GameObject& o, const Affine& parentWorld) {
        if (!o.ActiveSelf()) return;
        const Affine world = parentWorld * o.LocalMatrix();
        if (o.rect && o.rect->clipsChildren) {
            const std::optional<SDL_Rect> outer = clip;
            const SDL_Rect inner = ClipOf(*o.rect, world);
            if (inner.w > 0 && inner.h > 0) {
                SetClip(inner);
                DrawCanvasContent(o, world);
            }
            SetClip(outer);
            return;
        }
        DrawCanvasContent(o, world);
    }

    void DrawCanvasContent(const GameObject& o, const Affine& world) {
        for (const auto& c : o.Components()) {
            if (const auto* img = dynamic_cast<const Image*>(c.get())) {
                if (o.rect) DrawImage(o, world, *img);
            } else if (const auto* label = dynamic_cast<const Label*>(c.get())) {
                DrawLabel(o, world, *label);
            } else if (const auto* sk = dynamic_cast<const SkeletonAnimation*>(c.get())) {
                DrawSkeleton(*sk, world, true);
            }
        }
        for (const auto& child : o.Children()) DrawCanvas(*child, world);
    }

    // World pass: sprite renderers anywhere, skeletons outside the canvases.
    void CollectWorld(const GameObject& o, const Affine& parentWorld, bool onCanvas) {
        if (!o.ActiveSelf()) return;
        const Affine world = parentWorld * o.LocalMatrix();
        for (const auto& c : o.Components()) {
            if (const auto* sr = dynamic_cast<const SpriteRenderer*>(c.get())) worldItems.push_back({sr->sortingOrder, sr, world, onCanvas});
            else if (const auto* sk = dynamic_cast<const SkeletonAnimation*>(c.get()); sk && !onCanvas)
                worldItems.push_back({sk->sortingOrder, sk, world, false});
        }
        for (const auto& child : o.Children()) CollectWorld(*child, world, onCanvas);
    }

    void DrawWorld(const Scene& scene) {
        worldItems.clear();
        for (const auto& root : scene.Roots()) CollectWorld(*root, Affine{}, IsCanvasRoot(*root));
        std::stable_sort(worldItems.begin(), worldItems.end(), [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });
        for (const WorldItem& item : worldItems) {
            if (const auto* sr = dynamic_cast<const SpriteRenderer*>(item.component)) DrawSpriteRenderer(*sr, item.world, item.onCanvas);
            else DrawSkeleton(*static_cast<const SkeletonAnimation*>(item.component), item.world, false);
        }
    }
};

Renderer::Renderer(const Options& options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    if (!options.rasterCache.empty()) RasterCache::SetFolder(options.rasterCache);
    const bool ok = options.headless ? impl_->CreateDrawing(options.width, options.height) : impl_->CreateWindowed();
    if (!ok) {
        Log::Error(impl_->error);
        impl_->Release();
    }
}

Renderer::~Renderer() {
    if (!impl_->options.rasterCache.empty()) RasterCache::SetFolder({});
}

bool Renderer::Ok() const { return impl_->renderer != nullptr; }
const std::string& Renderer::Error() const { return impl_->error; }
int Renderer::Width() const { return impl_->width; }
int Renderer::Height() const { return impl_->height; }

void Renderer::SetVideoLayer(std::function<void()> layer) { impl_->videoLayer = std::move(layer); }
void Renderer::SetTopLayer(std::function<void()> layer) { impl_->topLayer = std::move(layer); }

void Renderer::FillScreenRect(float x0, float y0, float x1, float y1, Color color) {
    Impl& m = *impl_;
    if (!m.renderer || !(x1 > x0) || !(y1 > y0)) return;
    // SDL counts rows from the top.
    const float h = static_cast<float>(m.height);
    const Quad::Corners c{{x0, h - y0}, {x1, h - y0}, {x0, h - y1}, {x1, h - y1}};
    if (Quad::OffScreen(c, m.width, m.height)) return;
    m.EmitFilled(c, Quad::ToSDL(color));
}

void Renderer::Draw(const Scene& scene) {
    Impl& m = *impl_;
    if (!m.renderer || m.Hidden()) return;  // a minimised or hidden window shows nothing
    if (m.window)
        if (const std::optional<SDL_Point> size = RendererWindow::Follow(m.window)) HandleResize(size->x, size->y);
    DrawNow(scene);
}

void Renderer::DrawNow(const Scene& scene) {
    Impl& m = *impl_;
    if (!m.renderer) return;
    const bool settling = ResizeSettling();
    if (!settling) m.resizedAt.reset();
    m.sprites->HoldRasters(settling);
    m.UpdateView();
    m.SetClip(std::nullopt);
    m.next.clear();
    const GameObject* canvas = nullptr;
    const GameObject* overlay = nullptr;
    for (const auto& root : scene.Roots()) {
        if (!canvas && root->Name() == kCanvas) canvas = root.get();
        if (!overlay && root->Name() == kOverlay) overlay = root.get();
    }
    if (canvas) m.DrawCanvas(*canvas, Affine{});
    m.DrawWorld(scene);
    if (m.videoLayer) m.videoLayer();
    if (overlay) m.DrawCanvas(*overlay, Affine{});
    if (m.topLayer) {
        m.SetClip(std::nullopt);
        m.topLayer();
    }
    m.Render();
    m.sprites->EndFrame();
    m.text->EndFrame();
    m.stretches.EndFrame();
    m.drawnFrame = scene.Clock().frame;
}

void Renderer::Impl::Render() {
    const bool kept = shownValid && redraw == Redraw::Changed;
    if (!kept || !PlanRedraw(shown, next, base, width, height, plan)) return RenderWhole();
    if (plan.nothing) {
        ++stats.unchanged;
        stats.lastPixels = 0;
        return;
    }
    // When most of the screen is to be rebuilt and the layer below could reach higher, a whole
    // frame that saves the higher layer pays for itself in the frames after.
    const std::size_t common = CommonPrefix(shown, next);
    if (common > base && Area(plan.region) * 4 > static_cast<std::int64_t>(width) * height) return RenderWhole();
    // So does a layer that could have reached higher for a while (a screen that settled after
    // everything on it moved in): otherwise its bottom would be drawn again at every frame. What
    // moves first may differ from frame to frame (parts that keep still now and then): the layer
    // saved is the lowest of those frames'.
    if (common > base) {
        deeperFrames = deeperAt > base ? deeperFrames + 1 : 0;
        deeperAt = deeperAt > base ? std::min(deeperAt, common) : common;
    } else {
        deeperFrames = 0;
        deeperAt = 0;
    }
    if (deeperFrames >= kSettledFrames) return RenderWhole(deeperAt);
    layers->Restore(plan.region, base == 0);
    ++stats.part;
    stats.lastPixels = Area(plan.region);
    for (std::size_t i = base; i < next.size(); ++i) {
        if (!plan.draw[i]) continue;
        if (!plan.clipped[i]) {
            Execute(next[i]);
            continue;
        }
        // The part's rectangles do not overlap: each pixel is drawn once, in the list's order.
        const SDL_Rect b = next[i].Bounds(width, height);
        for (const SDL_Rect& r : plan.region) {
            SDL_Rect inside;
            if (SDL_IntersectRect(&r, &b, &inside)) Execute(next[i], inside);
        }
    }
    shown.swap(next);
    unpresented.insert(unpresented.end(), plan.region.begin(), plan.region.end());
}

void Renderer::Impl::RenderWhole(std::size_t highest) {
    // The layer worth saving lies below the first command that differs from the last frame.
    std::size_t split = shownValid && redraw == Redraw::Changed ? std::min(CommonPrefix(shown, next), highest) : 0;
    deeperAt = 0;
    deeperFrames = 0;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);  // the background and the letterbox bars
    SDL_RenderClear(renderer);
    for (std::size_t i = 0; i < next.size(); ++i) {
        if (i == split && split > 0 && !layers->Save(width, height)) split = 0;
        Execute(next[i]);
    }
    if (split > 0 && split == next.size() && !layers->Save(width, height)) split = 0;
    base = split;
    ++stats.whole;
    stats.lastPixels = static_cast<std::int64_t>(width) * height;
    shown.swap(next);
    shownValid = true;
    unpresented.assign(1, SDL_Rect{0, 0, width, height});
}

std::shared_ptr<Texture2D> Renderer::ReadFrame(const Scene& scene) {
    if (impl_->drawnFrame != scene.Clock().frame) DrawNow(scene);
    return ReadScreen();
}

void Renderer::DrawVideoFrame(const std::uint8_t* rgba, int width, int height, int pitch) {
    Impl& m = *impl_;
    if (!m.renderer || !rgba || width <= 0 || height <= 0) return;
    if (!m.video || m.videoW != width || m.videoH != height) {
        if (m.video) SDL_DestroyTexture(m.video);
        m.video = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
        m.videoW = width;
        m.videoH = height;
        if (!m.video) return;
        SDL_SetTextureScaleMode(m.video, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(m.video, nullptr, rgba, pitch);
    m.videoRevision = NextTextureSerial();
    // Fitted into the camera's 19.2 x 10.8 world units, keeping the frame's aspect.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float w = aspect > 19.2f / 10.8f ? 19.2f : 10.8f * aspect, h = w / aspect;
    m.UpdateView();
    m.Emit(m.video, m.videoRevision, Quad::Place(m.view, -w / 2, -h / 2, w / 2, h / 2), SDL_Color{255, 255, 255, 255});
}

void Renderer::Present() {
    Impl& m = *impl_;
    if (!m.renderer || !m.window || m.unpresented.empty() || m.Hidden()) return;
    m.PresentToWindow();
}

void Renderer::Invalidate() {
    Impl& m = *impl_;
    m.unpresented.assign(1, SDL_Rect{0, 0, m.width, m.height});
}

void Renderer::SetRedraw(Redraw redraw) { impl_->redraw = redraw; }
const Renderer::DrawStats& Renderer::Stats() const { return impl_->stats; }

std::shared_ptr<Texture2D> Renderer::ReadScreen() const {
    const Impl& m = *impl_;
    auto tex = std::make_shared<Texture2D>(m.width, m.height, TextureFormat::RGB24);
    if (!m.renderer || m.width <= 0 || m.height <= 0) return tex;
    const int pitch = m.width * 3;
    // Read straight into the texture, then turned over in place: no second screen of pixels.
    std::uint8_t* bytes = tex->ByteData();
    if (SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGB24, bytes, pitch) != 0) {
        Log::Error(std::string("cannot read the screen: ") + SDL_GetError());
        std::fill_n(bytes, static_cast<std::size_t>(pitch) * static_cast<std::size_t>(m.height), std::uint8_t{0});
        return tex;
    }
    // SDL counts rows from the top, the texture from the bottom.
    for (int top = 0, bottom = m.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bytes + static_cast<std::size_t>(top) * static_cast<std::size_t>(pitch),
                         bytes + static_cast<std::size_t>(top + 1) * static_cast<std::size_t>(pitch),
                         bytes + static_cast<std::size_t>(bottom) * static_cast<std::size_t>(pitch));
    tex->MarkDirty({0, 0, m.width, m.height});
    tex->Apply();
    return tex;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file) const {
    std::string error;
    if (SaveScreenshot(file, error)) return true;
    Log::Error("cannot save a screenshot: " + error);
    return false;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file, std::string& error) const {
    const Impl& m = *impl_;
    if (!m.renderer) {
        error = file.string() + ": " + m.error;
        return false;
    }
    // SDL's rows, top first, are the file's rows: one copy of the screen and no texture.
    const int pitch = m.width * 3;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(m.height));
    if (SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGB24, rows.data(), pitch) != 0) {
        error = file.string() + ": cannot read the screen: " + SDL_GetError();
        return false;
    }
    return SaveRGB24PNG(rows.data(), m.width, m.height, file, error);
}

void Renderer::HandleResize(int width, int height) {
    Impl& m = *impl_;
    if (!m.renderer || width <= 0 || height <= 0) return;
    if (width == m.width && height == m.height) return;
    if (m.window) m.resizedAt = SDL_GetTicks64();
    if (m.surface && width <= m.surface->w && height <= m.surface->h) {
        // The surface has room: the same renderer draws a smaller part of it, its textures kept.
        m.SetSize(width, height);
        return;
    }
    // A software renderer is bound to its surface: make both anew, and the textures with them.
    const int roomW = m.surface ? std::max(width, m.surface->w) : width, roomH = m.surface ? std::max(height, m.surface->h) : height;
    m.ReleaseDrawing();
    if (!m.CreateDrawing(width, height, roomW, roomH)) {
        Log::Error(m.error);
        m.ReleaseDrawing();
    }
}

bool Renderer::ResizeSettling() const {
    const Impl& m = *impl_;
    return m.window && m.resizedAt && SDL_GetTicks64() - *m.resizedAt < kResizeSettleMs;
}

bool Renderer::SetFullscreen(bool fullscreen) {
    Impl& m = *impl_;
    if (!m.window) return false;
    if (fullscreen == Fullscreen()) return true;
    return RendererWindow::SetFullscreen(m.window, fullscreen, m.windowed, SDL_Point{m.options.width, m.options.height});
}

bool Renderer::Fullscreen() const {
    const Impl& m = *impl_;
    return m.window && RendererWindow::Fullscreen(m.window);
}
