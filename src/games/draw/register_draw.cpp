/*
 * Registers the four component types of the drawing game with the scene system, each under a
 * string equal to its class name.
 */
#include "games/draw/register_draw.h"

#include "games/draw/draw_manager.h"
#include "games/draw/draw_pen.h"
#include "games/draw/sample_collision_painter.h"
#include "games/draw/sample_painter_manager.h"
#include "platform/scene/reflect.h"

void RegisterDrawComponents() {
    RegisterComponent<SampleCollisionPainter>("SampleCollisionPainter");
    RegisterComponent<DrawManager>("DrawManager");
    RegisterComponent<DrawPen>("DrawPen");
    RegisterComponent<SamplePainterManager>("SamplePainterManager");
}
