#pragma once
// Short sounds by resource id (the waves 501 to 504). The media layer plays them; without a device, and
// in tests, they are silent or recorded.

namespace tavlero::platform {

class Sound {
public:
    virtual ~Sound() = default;
    // Starts the sound and returns at once; an unknown id plays nothing.
    virtual void play(int resourceId) = 0;
};

class SilentSound final : public Sound {
public:
    void play(int) override {}
};

} // namespace tavlero::platform
