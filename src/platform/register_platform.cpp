/*
 * Registers the platform's component types, pairing each with a text name through one template
 * call.
 */
#include "platform/register_platform.h"

#include "platform/audio/audio.h"
#include "platform/input/box_collider.h"
#include "platform/input/button.h"
#include "platform/graphics/image.h"
#include "platform/graphics/label.h"
#include "platform/scene/reflect.h"
#include "platform/input/scroll_list.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/video/video_player.h"

// The names are plain strings that do not follow the C++ types, so renaming a class leaves its
// registered name alone. A new component type needs its own line here.
void RegisterPlatformComponents() {
    RegisterComponent<Image>("Image");
    RegisterComponent<SpriteRenderer>("SpriteRenderer");
    RegisterComponent<Label>("Label");
    RegisterComponent<Button>("Button");
    RegisterComponent<ScrollList>("ScrollList");
    RegisterComponent<BoxCollider2D>("BoxCollider2D");
    RegisterComponent<SkeletonAnimation>("SkeletonAnimation");
    RegisterComponent<AudioSource>("AudioSource");
    RegisterComponent<VideoPlayer>("VideoPlayer");
}
