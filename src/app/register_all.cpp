/*
 * Registers the component types group by group, and DemoController directly;
 * Application::LoadScene calls it before it loads the scene, so a new type has to be added here or
 * in one of these groups first.
 */
#include "app/register_all.h"

#include "app/demo_controller.h"
#include "core/register_core.h"
#include "games/draw/register_draw.h"
#include "games/fill/register_fill.h"
#include "games/shape/register_shape.h"
#include "localisation/register_localisation.h"
#include "menus/register_menus.h"
#include "platform/scene/reflect.h"
#include "platform/register_platform.h"
#include "sound/register_sound.h"

void RegisterAllComponents() {
    RegisterPlatformComponents();
    RegisterSoundComponents();
    RegisterCoreComponents();
    RegisterLocalisationComponents();
    RegisterMenusComponents();
    RegisterShapeComponents();
    RegisterDrawComponents();
    RegisterFillComponents();
    RegisterComponent<DemoController>("DemoController");
}
