#pragma once
// The table's sound as the program holds it: the sound module (Qt Multimedia and the audio libraries
// behind it) is loaded for the first sound, not at start-up, and in the event loop's next turn rather
// than inside the call: the first sound often comes while the window is being set up (the last move of
// a replayed record), and the window paints first. Sounds asked for until then are played once the
// module is there. A module that is missing or does not load leaves the table silent, once said on
// standard error.

#include "platform/sound.h"

#include <QLibrary>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace tavlero::platform {

class LazySound final : public Sound {
public:
    // modulePath: the sound module's file (tavlero-sound.so beside the program).
    explicit LazySound(QString modulePath);
    ~LazySound() override;

    void play(int resourceId) override;
    // Whether the module has been loaded and made its sound (the turn after the first play()).
    bool loaded() const { return m_sound != nullptr; }

private:
    void Load();

    QString m_modulePath;
    bool m_tried = false;
    bool m_loading = false;
    std::vector<int> m_waiting; // asked for before the module was there
    QObject m_context;          // the queued load goes with this object
    QLibrary m_module; // never unloaded: the sound's code lives there
    std::unique_ptr<Sound> m_sound;
};

} // namespace tavlero::platform
