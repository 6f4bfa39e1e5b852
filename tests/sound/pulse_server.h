#pragma once
// A PulseAudio server of the test's own: started as the current user in a temporary runtime folder with
// one null sink and no other module, reachable only through its socket there. Clients of this process
// reach it once PULSE_SERVER is set (the constructor sets it). Stopped when the object goes away.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tavlero::test {

class PulseServer {
public:
    static constexpr const char* kSink = "tavlero_test";

    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Empty when the server runs; otherwise why it could not start.
    QString failure() const { return m_failure; }
    QString serverAddress() const { return QStringLiteral("unix:") + m_folder.path() + "/native"; }

    // The sink's monitor recorded as 16-bit mono samples at 22050 Hz while `during` runs. Empty when
    // the recorder could not run.
    template <class During> QByteArray Record(During&& during) {
        if (!StartRecorder()) {
            return {};
        }
        during();
        return StopRecorder();
    }

private:
    bool RunTool(const QStringList& arguments, QByteArray* out = nullptr);
    bool StartRecorder();
    QByteArray StopRecorder();

    QTemporaryDir m_folder;
    QProcess m_server;
    QProcess m_recorder;
    QString m_failure;
};

// The largest sample value, and how many samples are louder than `threshold`.
struct Loudness {
    int peak = 0;
    int loudSamples = 0;
};
Loudness MeasureLoudness(const QByteArray& samples, int threshold);

} // namespace tavlero::test
