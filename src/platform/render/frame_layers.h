#pragma once
// What the renderer keeps between frames on its off-screen surface: the finished frame stays
// there from one frame to the next, and a saved copy of the layer below what moves rebuilds the
// part of the frame that changed.
#include <SDL.h>

#include <vector>

class FrameLayers {
public:
    FrameLayers(SDL_Renderer* renderer, SDL_Surface* surface) : renderer_(renderer), surface_(surface) {}
    ~FrameLayers();
    FrameLayers(const FrameLayers&) = delete;
    FrameLayers& operator=(const FrameLayers&) = delete;

    // The surface's top-left `width` x `height` pixels as they are now become the saved layer;
    // false when there is no room.
    bool Save(int width, int height);
    // The saved layer, or opaque black when `black` (or nothing was saved), into each rectangle.
    void Restore(const std::vector<SDL_Rect>& rects, bool black);

private:
    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    SDL_Surface* saved_ = nullptr;
};
