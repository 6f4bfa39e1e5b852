#pragma once
// The table's short sounds played through Qt Multimedia. Nothing of the media layer is started before the
// first sound (its back end and the audio server are slow to reach, and a window paints without them):
// the audio output is looked up then, and each wave is loaded on its first use and kept. A machine
// without an audio output plays nothing and shows no error.

#include "platform/sound.h"

#include <QObject>
#include <map>
#include <memory>
#include <optional>

class QSoundEffect;

namespace tavlero::platform {

class EffectSound final : public Sound {
public:
    EffectSound();
    ~EffectSound() override;

    void play(int resourceId) override;
    // False when no audio output is found; play() is then silent. The first call (or the first play())
    // looks the output up, once.
    bool hasDevice();

private:
    std::optional<bool> m_hasDevice;
    QObject m_owner; // parent of the effects, so they go with this object
    std::map<int, QSoundEffect*> m_effects;
};

} // namespace tavlero::platform
