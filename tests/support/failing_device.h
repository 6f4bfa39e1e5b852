#pragma once
// A device that breaks part way: reading fails once failAfter bytes have been read, writing once
// failAfter bytes have been written. Readers and writers of files must refuse cleanly when it does.

#include <QByteArray>
#include <QIODevice>

namespace tavlero::test {

class FailingDevice final : public QIODevice {
public:
    // Reads come from `data`; writes collect into written(). Open it before use.
    FailingDevice(QByteArray data, qint64 failAfter);

    const QByteArray& written() const { return m_written; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArray m_data;
    QByteArray m_written;
    qint64 m_failAfter;
    qint64 m_read = 0;
};

} // namespace tavlero::test
