/*
 * Ties the type Share::AudioObject to the component name "AudioObject".
 */
#include "sound/register_sound.h"

#include "platform/scene/reflect.h"
#include "sound/audio_object.h"

void RegisterSoundComponents() { RegisterComponent<Share::AudioObject>("AudioObject"); }
