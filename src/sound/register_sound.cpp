#include "sound/register_sound.h"

#include "platform/reflect.h"
#include "sound/audio_object.h"

void RegisterSoundComponents() { RegisterComponent<Share::AudioObject>("AudioObject"); }
