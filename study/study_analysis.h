#pragma once
// The engine's view of the position the study shows. It thinks in a worker thread of its own, on a copy
// of the position, so neither the study board nor the table's game is touched; a new position stops the
// search and starts another, and each finished depth is reported on the thread that owns `context`.
// Destroying it stops the search and waits for the worker.

#include "engine/engine.h"
#include "rules/board.h"
#include "rules/geometry.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace tavlero {

class StudyAnalysis {
public:
    // Deep enough to be worth reading, bounded so that a shown position does not keep a core busy.
    static constexpr engine::Limits kDefaultLimits{30000, 0, 40, false};

    using Report = std::function<void(const engine::Info& info)>;

    StudyAnalysis(const Dimension& dimension, QObject& context, Report report,
                  engine::Limits limits = kDefaultLimits);
    ~StudyAnalysis();
    StudyAnalysis(const StudyAnalysis&) = delete;
    StudyAnalysis& operator=(const StudyAnalysis&) = delete;

    // Thinks about `position` with `side` to move, from nothing; what the last one found is forgotten.
    void Analyse(const Snapshot& position, int side);
    // Stops thinking; nothing more is reported.
    void Stop();

private:
    QObject& m_context;
    Report m_report;
    engine::Limits m_limits;
    engine::Engine m_engine; // used by the worker only
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    // Reports of an earlier position that arrive after a new one was asked for are dropped; shared with
    // the reports on their way, which may arrive after this object is gone.
    std::shared_ptr<std::atomic<std::uint64_t>> m_generation = std::make_shared<std::atomic<std::uint64_t>>(0);
};

} // namespace tavlero
