#pragma once
// The lazy lookup of the scene's one manager of a class: cached after the first find, searched
// again once the cached object is gone.
#include "platform/scene/game_object.h"
#include "platform/base/log.h"
#include "platform/scene/scene.h"

template <class T>
T* FindSceneSingleton(Ref<T>& instance) {
    if (T* live = instance.get()) return live;
    Scene* scene = Scene::Active();
    T* found = scene ? scene->FindObjectOfType<T>() : nullptr;
    instance = Ref<T>(found);
    // The same text for every manager.
    if (!found) Log::Error("Error Can not find 'GameMainManager' class!!");
    return found;
}
