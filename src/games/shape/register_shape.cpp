#include "games/shape/register_shape.h"

#include "platform/reflect.h"

void RegisterShapeComponents() {}
