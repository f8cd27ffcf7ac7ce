/*
 * Registers the core component classes, each under a text name that stands apart from the C++
 * name, so renaming a class does not change its registered name.
 */
#include "core/register_core.h"

#include "core/custom_fx.h"
#include "core/game_manager.h"
#include "core/youtube_list.h"
#include "menus/function_btn.h"
#include "menus/main_lobby.h"
#include "platform/graphics/image.h"
#include "platform/scene/reflect.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/video/video_player.h"
#include "sound/audio_object.h"

void RegisterCoreComponents() {
    RegisterComponent<GameManager>("GameManager");
    RegisterComponent<CustomFX>("CustomFX");
    RegisterComponent<YoutubeList>("YoutubeList");
}
