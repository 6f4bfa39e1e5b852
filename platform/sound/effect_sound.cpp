#include "platform/sound/effect_sound.h"

#include "platform/media/resources.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>

namespace tavlero::platform {

EffectSound::EffectSound() = default;

EffectSound::~EffectSound() = default;

bool EffectSound::hasDevice() {
    if (!m_hasDevice) {
        m_hasDevice = !QMediaDevices::defaultAudioOutput().isNull();
    }
    return *m_hasDevice;
}

void EffectSound::play(int resourceId) {
    if (!Resources::HasWave(resourceId) || !hasDevice()) {
        return;
    }
    QSoundEffect*& effect = m_effects[resourceId];
    if (effect == nullptr) {
        effect = new QSoundEffect(&m_owner); // owned by m_owner
        effect->setSource(Resources::WaveUrl(resourceId));
    }
    // Asynchronous: a sound started while the same one still plays starts over.
    effect->stop();
    effect->play();
}

} // namespace tavlero::platform
