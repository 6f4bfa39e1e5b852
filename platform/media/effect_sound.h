#pragma once
// The table's short sounds played through Qt Multimedia. Each wave is loaded on its first use and kept;
// a machine without an audio output plays nothing and shows no error.

#include "platform/sound.h"

#include <QObject>
#include <map>
#include <memory>

class QSoundEffect;

namespace tavlero::platform {

class EffectSound final : public Sound {
public:
    EffectSound();
    ~EffectSound() override;

    void play(int resourceId) override;
    // False when no audio output was found when this object was made; play() is then silent.
    bool hasDevice() const { return m_hasDevice; }

private:
    bool m_hasDevice = false;
    QObject m_owner; // parent of the effects, so they go with this object
    std::map<int, QSoundEffect*> m_effects;
};

} // namespace tavlero::platform
