/*
 * Worker threads draw game numbers from a shared atomic counter, so a long game holds up only its
 * own thread. `setupOf` runs outside the lock and may be called by several threads at once; `each`
 * runs under it, in finishing order.
 */
#include "tools/engine_tune/game_pool.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace tavlero::engine_tune {

void PlayGames(int games, int threads, const std::function<engine::SelfPlaySetup(int)>& setupOf,
               const std::function<void(int, const engine::SelfPlayGame&)>& each) {
    std::atomic<int> next{0};
    std::mutex lock;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (int g = next++; g < games; g = next++) {
                const engine::SelfPlayGame game = engine::PlaySelfGame(setupOf(g));
                const std::lock_guard<std::mutex> guard(lock);
                each(g, game);
            }
        });
    }
    for (auto& t : pool) {
        t.join();
    }
}

} // namespace tavlero::engine_tune
