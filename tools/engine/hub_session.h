#pragma once
// The Hub protocol's engine side: the lines a GUI sends, one at a time, and the answers through a
// callback. A search runs on a worker thread, so "stop" and "ping" are heard while it thinks; any
// other command during a search ends the search first.

#include "engine/engine.h"
#include "engine/hub_protocol.h"
#include "engine/levels.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace tavlero::engine_program {

class HubSession {
public:
    // `write` gets every answer without its end of line; it may be called from the worker thread, but
    // never from two threads at once.
    explicit HubSession(std::function<void(const std::string&)> write);
    ~HubSession();
    HubSession(const HubSession&) = delete;
    HubSession& operator=(const HubSession&) = delete;

    // One line from the GUI. false after "quit": the session is over.
    bool OnLine(const std::string& text);
    // The GUI is gone (its end of input): any search ends, without an answer.
    void Close();

private:
    void Answer(const engine::HubLine& line);
    void Refuse(const std::string& why);
    void Hello();
    void SetParam(const engine::HubLine& line);
    void Position(const engine::HubLine& line);
    void Level(const engine::HubLine& line);
    void Go(const engine::HubLine& line);
    void StopSearch();

    std::function<void(const std::string&)> m_write;
    std::mutex m_writeLock;

    std::size_t m_hashMegabytes = 16;
    std::unique_ptr<engine::Engine> m_engine;

    Snapshot m_position;
    int m_sideToMove = 0;
    std::vector<Snapshot> m_history; // the positions before m_position, for the repetition rule
    std::vector<int> m_historySides;
    engine::Limits m_limits;
    // The playing level (set-param name=level): the highest is the plain search within m_limits,
    // a lower one that level's budgets and choices within m_limits' time.
    int m_level = engine::kHighestLevel;
    std::mt19937_64 m_random{1};

    std::thread m_search;
    std::atomic<bool> m_stop{false};
};

} // namespace tavlero::engine_program
