#include "localisation/register_localisation.h"

#include "platform/reflect.h"

void RegisterLocalisationComponents() {}
