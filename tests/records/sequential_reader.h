#pragma once
// A read-only device that hands out its bytes a few at a time and cannot tell its size, the way a
// pipe does: readers must not lean on size() or seek.

#include <QIODevice>
#include <algorithm>

namespace tavlero::test {

class SequentialReader final : public QIODevice {
public:
    explicit SequentialReader(QByteArray data, qint64 step = 3) : m_data(std::move(data)), m_step(step) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* out, qint64 maxSize) override {
        const qint64 n = std::min({maxSize, m_step, static_cast<qint64>(m_data.size()) - m_at});
        if (n <= 0) {
            return -1;
        }
        std::copy_n(m_data.constData() + m_at, n, out);
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_step;
    qint64 m_at = 0;
};

} // namespace tavlero::test
