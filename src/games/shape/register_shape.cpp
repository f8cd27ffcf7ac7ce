/*
 * Registers the components of the shape game with the component system, each under a string equal
 * to its class name.
 */
#include "games/shape/register_shape.h"

#include "games/shape/change_manager.h"
#include "games/shape/change_object.h"
#include "games/shape/change_object_data.h"
#include "platform/scene/reflect.h"
#include "platform/anim/skeleton_animation.h"

void RegisterShapeComponents() {
    RegisterComponent<ChangeManager>("ChangeManager");
    RegisterComponent<ChangeObject>("ChangeObject");
    RegisterComponent<ChangeObjectData>("ChangeObjectData");
}
