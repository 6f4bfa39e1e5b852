#pragma once
// Output gathered over one turn of the event loop and written once per connection at its end: a move
// relayed to a table, the scores after it and a keep-alive go out in one write, not in three.

#include <QObject>
#include <functional>
#include <vector>

namespace tavlero::server {

class BatchedWriter {
public:
    BatchedWriter() = default;
    BatchedWriter(const BatchedWriter&) = delete;
    BatchedWriter& operator=(const BatchedWriter&) = delete;
    virtual ~BatchedWriter() = default;

    // Writes what was gathered since the last call.
    virtual void FlushOutput() = 0;
};

// One per event loop. A writer with output marks itself once; the batch writes every marked writer when
// the events of the current turn are handled (a posted call: it runs before the loop waits again).
class OutputBatch final : public QObject {
public:
    explicit OutputBatch(QObject* parent = nullptr) : QObject(parent) {}

    void Mark(BatchedWriter& writer);
    // The writer goes away before its output was written; it is not called again.
    void Forget(BatchedWriter& writer);
    // Writes every marked writer now (the turn's end, or a test that wants the bytes on the wire).
    void FlushAll();
    // Called after every pass that wrote something (the load benchmark takes its relay times there).
    void SetFlushObserver(std::function<void()> observer) { m_observer = std::move(observer); }

private:
    std::vector<BatchedWriter*> m_marked;
    std::vector<BatchedWriter*> m_flushing;
    bool m_posted = false;
    std::function<void()> m_observer;
};

} // namespace tavlero::server
