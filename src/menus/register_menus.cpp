/*
 * Makes the six menu components known to the component registry in one call, each under its class
 * name.
 */
#include "menus/register_menus.h"

// Reflecting the pointer fields needs the complete component types.
#include "menus/button_scale.h"
#include "menus/function_btn.h"
#include "menus/intro.h"
#include "menus/main_lobby.h"
#include "menus/opening_clip.h"
#include "menus/popup_manager.h"
#include "localisation/localized_text.h"
#include "platform/graphics/image.h"
#include "platform/scene/reflect.h"
#include "platform/input/scroll_list.h"
#include "platform/anim/skeleton_animation.h"

// A new menu component needs its own line here and its header above, along with the headers of the
// component types its fields point to.
void RegisterMenusComponents() {
    RegisterComponent<Intro>("Intro");
    RegisterComponent<OpeningClip>("OpeningClip");
    RegisterComponent<MainLobby>("MainLobby");
    RegisterComponent<FunctionBtn>("FunctionBtn");
    RegisterComponent<ButtonScale>("ButtonScale");
    RegisterComponent<PopupManager>("PopupManager");
}
