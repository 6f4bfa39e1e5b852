#pragma once
// The parts of the program the study uses, handed in by whoever opens it: the window timers (automatic
// play), the sounds, the user's settings (sound, square numbers), the skin record (the study artwork),
// the route choice, and the prompter that asks for a PDN file to study (without one, none is asked for).

#include <functional>
#include <vector>

namespace tavlero {

class CSkinManager;
struct TableSettings;
namespace platform {
class Prompter;
class Sound;
class Timers;
} // namespace platform

// Asks the user which of several capture routes he means, modally. `preview` shows a route on the
// study board while the choice is open (an empty route clears it). The index of the chosen route.
class StudyRouteChooser {
public:
    virtual ~StudyRouteChooser() = default;
    virtual int ChooseRoute(const std::vector<std::vector<int>>& routes,
                            const std::function<void(const std::vector<int>&)>& preview) = 0;
};

struct StudyServices {
    platform::Timers& timers;
    platform::Sound& sound;
    const TableSettings& settings;
    const CSkinManager& skin;
    StudyRouteChooser& routes;
    platform::Prompter* prompter = nullptr;
};

} // namespace tavlero
