/*
 * Registers the fill game's three components, each under a string equal to its class name; the
 * PartsData and StageData structs are not registered here.
 */
#include "games/fill/register_fill.h"

#include "games/fill/fill_data.h"
#include "games/fill/fill_manager.h"
#include "games/fill/fill_pen.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/image.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/scene/reflect.h"

void RegisterFillComponents() {
    RegisterComponent<FillManager>("FillManager");
    RegisterComponent<FillPen>("FillPen");
    RegisterComponent<FillData>("FillData");
}
