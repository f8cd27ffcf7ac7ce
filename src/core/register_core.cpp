#include "core/register_core.h"

#include "platform/reflect.h"

void RegisterCoreComponents() {}
