/*
 * Registers the localisation components with the component system, each under a string equal to
 * its class name.
 */
#include "localisation/register_localisation.h"

#include "localisation/art_caption.h"
#include "localisation/localization_manager.h"
#include "localisation/localized_text.h"
#include "platform/scene/reflect.h"

void RegisterLocalisationComponents() {
    RegisterComponent<LocalizationManager>("LocalizationManager");
    RegisterComponent<LocalizedText>("LocalizedText");
    RegisterComponent<ArtCaption>("ArtCaption");
}
