#include "platform/register_platform.h"

#include "platform/audio.h"
#include "platform/box_collider.h"
#include "platform/button.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/reflect.h"
#include "platform/scroll_list.h"
#include "platform/skeleton_animation.h"
#include "platform/sprite_renderer.h"

void RegisterPlatformComponents() {
    RegisterComponent<Image>("Image");
    RegisterComponent<SpriteRenderer>("SpriteRenderer");
    RegisterComponent<Label>("Label");
    RegisterComponent<Button>("Button");
    RegisterComponent<ScrollList>("ScrollList");
    RegisterComponent<BoxCollider2D>("BoxCollider2D");
    RegisterComponent<SkeletonAnimation>("SkeletonAnimation");
    RegisterComponent<AudioSource>("AudioSource");
}
