#pragma once
// Keeps the ids of the sounds played, in order.

#include "platform/sound.h"

#include <vector>

namespace tavlero::test {

class RecordingSound final : public platform::Sound {
public:
    void play(int resourceId) override { m_played.push_back(resourceId); }
    const std::vector<int>& played() const { return m_played; }
    void clear() { m_played.clear(); }

private:
    std::vector<int> m_played;
};

} // namespace tavlero::test
