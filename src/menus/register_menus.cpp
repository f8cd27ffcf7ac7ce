#include "menus/register_menus.h"

#include "platform/reflect.h"

void RegisterMenusComponents() {}
