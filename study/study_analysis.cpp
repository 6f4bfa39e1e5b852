#include "study/study_analysis.h"

#include <QMetaObject>
#include <QPointer>

namespace tavlero {

StudyAnalysis::StudyAnalysis(const Dimension& dimension, QObject& context, Report report, engine::Limits limits)
    : m_context(context), m_report(std::move(report)), m_limits(limits), m_engine(dimension) {}

StudyAnalysis::~StudyAnalysis() {
    Stop();
}

void StudyAnalysis::Stop() {
    ++*m_generation;
    m_stop = true;
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void StudyAnalysis::Analyse(const Snapshot& position, int side) {
    Stop();
    m_stop = false;
    const std::uint64_t generation = *m_generation;
    m_engine.NewGame();
    m_worker = std::thread([this, position, side, generation] {
        // A report goes to the context's thread and is dropped there when the context is gone or a newer
        // position was asked for meanwhile.
        const QPointer<QObject> context(&m_context);
        const auto onInfo = [context, generation, current = m_generation, report = m_report](const engine::Info& info) {
            QMetaObject::invokeMethod(
                context.data(),
                [info, generation, current, report] {
                    if (generation == *current) {
                        report(info);
                    }
                },
                Qt::QueuedConnection);
        };
        m_engine.Think(position, side, m_limits, onInfo, &m_stop);
    });
}

} // namespace tavlero
