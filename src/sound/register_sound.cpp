#include "sound/register_sound.h"

#include "platform/reflect.h"

void RegisterSoundComponents() {}
