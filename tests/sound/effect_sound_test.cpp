// The four waves played through the table's sound layer reach a real audio server: each one is heard
// on the null sink's monitor, and a moment without a sound is silent there.

#include "platform/sound/effect_sound.h"
#include "tests/sound/pulse_server.h"
#include "tests/support/qt_app.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Well above the null sink's silence (exact zeros), well below the waves' level. The quietest wave is
// a short click with about a hundred samples above it, of which the start of a stream may cut some.
constexpr int kThreshold = 300;
constexpr int kHeardSamples = 10;
// Long enough for a wave of under a second to be played out and reach the monitor.
constexpr int kListenMs = 1500;

void Listen() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kListenMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

class EffectSoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new PulseServer();
        EnsureQtApp();
    }
    static void TearDownTestSuite() {
        delete sound;
        sound = nullptr;
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server->failure().isEmpty()) {
            GTEST_SKIP() << "no audio server for the sound test: " << server->failure().toStdString();
        }
        // Made once the server is there: the media layer finds its output on the first sound.
        if (sound == nullptr) {
            sound = new platform::EffectSound();
        }
    }

    static PulseServer* server;
    static platform::EffectSound* sound;
};

PulseServer* EffectSoundTest::server = nullptr;
platform::EffectSound* EffectSoundTest::sound = nullptr;

TEST_F(EffectSoundTest, EachOfTheFourWavesIsHeardOnTheSink) {
    ASSERT_TRUE(sound->hasDevice()) << "the media layer found no output on the test's audio server";
    for (const int id : {501, 502, 503, 504}) {
        SCOPED_TRACE(id);
        const QByteArray samples = server->Record([&] {
            sound->play(id);
            Listen();
        });
        ASSERT_FALSE(samples.isEmpty()) << "nothing was recorded from the monitor";
        const Loudness heard = MeasureLoudness(samples, kThreshold);
        EXPECT_GE(heard.loudSamples, kHeardSamples) << "peak " << heard.peak;
    }
}

TEST_F(EffectSoundTest, WithoutASoundTheSinkStaysSilent) {
    ASSERT_TRUE(sound->hasDevice());
    const QByteArray samples = server->Record([&] {
        sound->play(505); // no such wave
        Listen();
    });
    ASSERT_FALSE(samples.isEmpty());
    EXPECT_EQ(MeasureLoudness(samples, kThreshold).loudSamples, 0);
}

} // namespace
} // namespace tavlero::test
