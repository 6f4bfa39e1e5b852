/*
 * Checks which call a proxy style and password lead to, and how a socket control passes its events
 * on to a listener. LoopControl raises its events from inside Connect and SendData, so Recorder
 * holds the outcome as soon as the call returns. The test therefore needs no network and no
 * waiting.
 */
#include "protocol/socket_control.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavlero {
namespace {

TEST(ChooseProxyCall, FollowsTheLobbysProxyStyle) {
    struct Case {
        int style;
        bool password;
        ProxyCall call;
    };
    // Style 0 gives {false, 1} with or without a password, while style 1 goes from {true, 2} to
    // {true, 3} when there is one. Style -1 must land where style 2 does: {true, 4} with a
    // password.
    const Case cases[] = {
        {0, false, {false, 1}}, {0, true, {false, 1}}, {1, false, {true, 2}}, {1, true, {true, 3}},
        {2, false, {false, 4}}, {2, true, {true, 4}},  {-1, true, {true, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseProxyCall(c.style, c.password), c.call) << c.style << " " << c.password;
    }
}

// The smallest control: it answers Connect at once and delivers what a test pushes.
class LoopControl : public CSocketControl {
public:
    void Disconnect() override {}
    bool Connect(const QString&, std::int32_t) override {
        NotifyConnected(1);
        return true;
    }
    std::int16_t SendData(std::span<const std::uint8_t> bytes) override {
        NotifyReceive(bytes);
        return static_cast<std::int16_t>(bytes.size());
    }
    void UseProxy(std::int16_t, const QString&, std::int32_t) override {}
    void UseProxyLogin(std::int16_t, const QString&, std::int32_t, const QString&, const QString&) override {}
    bool SetReceiveSize(std::int32_t) override { return true; }
};

class Recorder : public CSocketControlListener {
public:
    void OnConnected(std::int16_t result) override { connected.push_back(result); }
    void OnReceive(std::span<const std::uint8_t> data) override { received.assign(data.begin(), data.end()); }
    std::vector<std::int16_t> connected;
    std::vector<std::uint8_t> received;
};

TEST(CSocketControl, EventsReachTheListenerAndStopWithoutOne) {
    LoopControl control;
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    control.Connect("127.0.0.1", 1); // no listener: nothing happens
    Recorder recorder;
    control.SetListener(&recorder);
    control.Connect("127.0.0.1", 1);
    control.SendData(bytes);
    // One result, though Connect ran twice: the one raised before SetListener must be dropped, not
    // kept for later.
    EXPECT_EQ(recorder.connected, std::vector<std::int16_t>{1});
    EXPECT_EQ(recorder.received, bytes);
}

} // namespace
} // namespace tavlero
