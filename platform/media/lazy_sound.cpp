/*
 * Holds back sound ids until the module has made a Sound, then passes each play() straight to it.
 * Before that, m_tried and m_loading tell a pending load from one that failed, so loading is
 * attempted only once.
 */
#include "platform/media/lazy_sound.h"

#include "platform/module_entry.h"

namespace tavlero::platform {

namespace {

using MakeSound = Sound* (*)();

} // namespace

LazySound::LazySound(QString modulePath) : m_modulePath(std::move(modulePath)) {}

LazySound::~LazySound() = default;

void LazySound::play(int resourceId) {
    if (m_sound) {
        m_sound->play(resourceId);
        return;
    }
    if (m_tried && !m_loading) {
        return; // no module: silent
    }
    m_waiting.push_back(resourceId);
    if (!m_tried) {
        m_tried = true;
        m_loading = true;
        QMetaObject::invokeMethod(&m_context, [this] { Load(); }, Qt::QueuedConnection);
    }
}

void LazySound::Load() {
    m_loading = false;
    std::vector<int> waiting;
    // Emptied before the module is tried, so ids that waited for a failed load are dropped.
    waiting.swap(m_waiting);
    const auto make =
        reinterpret_cast<MakeSound>(ModuleEntry(m_module, m_modulePath, "tavlero_make_effect_sound", "no sounds"));
    if (make == nullptr) {
        return;
    }
    m_sound.reset(make());
    for (const int id : waiting) {
        m_sound->play(id);
    }
}

} // namespace tavlero::platform
