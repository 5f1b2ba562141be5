/*
 * Sounds the desktop beep or, while a recorder is registered, adds the sound to its list instead.
 * A recorder registers itself on construction and withdraws on destruction.
 */
#include "platform/qt/beep.h"

#include <QApplication>
#include <algorithm>

namespace platform
{

namespace
{
CBeepRecorder* g_recorder = nullptr;
}

void Beep(BeepSound sound)
{
    if (g_recorder != nullptr) {
        g_recorder->beeps.push_back(sound);
        return;
    }
    // The desktop has one beep for both.
    QApplication::beep();
}

CBeepRecorder::CBeepRecorder()
{
    g_recorder = this;
}

CBeepRecorder::~CBeepRecorder()
{
    // A recorder that has since been replaced must not unregister its successor.
    if (g_recorder == this) {
        g_recorder = nullptr;
    }
}

int CBeepRecorder::Count(BeepSound sound) const
{
    return static_cast<int>(std::count(beeps.begin(), beeps.end(), sound));
}

} // namespace platform
