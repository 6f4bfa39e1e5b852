#include "server/output_batch.h"

#include <algorithm>

namespace tavlero::server {

void OutputBatch::Mark(BatchedWriter& writer) {
    m_marked.push_back(&writer);
    if (!m_posted) {
        m_posted = true;
        QMetaObject::invokeMethod(
            this, [this] { FlushAll(); }, Qt::QueuedConnection);
    }
}

void OutputBatch::Forget(BatchedWriter& writer) {
    std::erase(m_marked, &writer);
    std::replace(m_flushing.begin(), m_flushing.end(), &writer, static_cast<BatchedWriter*>(nullptr));
}

void OutputBatch::FlushAll() {
    m_posted = false;
    if (m_marked.empty()) {
        return;
    }
    // A write may end a connection, and its end may give the others new output: that is marked anew
    // and goes out in the next pass.
    m_flushing.swap(m_marked);
    for (std::size_t i = 0; i < m_flushing.size(); ++i) {
        if (BatchedWriter* writer = m_flushing[i]) {
            writer->FlushOutput();
        }
    }
    m_flushing.clear();
    if (m_observer) {
        m_observer();
    }
}

} // namespace tavlero::server
