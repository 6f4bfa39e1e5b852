// The sound module's one entry: the program resolves it by name after loading the module.
#include "platform/sound/effect_sound.h"

extern "C" __attribute__((visibility("default"))) tavlero::platform::Sound* tavlero_make_effect_sound() {
    return new tavlero::platform::EffectSound(); // the caller owns it
}
