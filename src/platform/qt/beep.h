#pragma once

// The device's warning sounds: the plain beep of a refused key and the error sound of a refused
// value. Tests hear them through a recorder instead of the speaker.

#include <vector>

namespace platform
{

enum class BeepSound
{
    Simple, // a key the field does not take
    Error   // a value the field cannot read
};

void Beep(BeepSound sound);

// While one exists, beeps are recorded here and not sounded. Not nestable.
class CBeepRecorder
{
public:
    CBeepRecorder();
    ~CBeepRecorder();
    CBeepRecorder(const CBeepRecorder&) = delete;
    CBeepRecorder& operator=(const CBeepRecorder&) = delete;

    int Count(BeepSound sound) const;
    void Clear() { beeps.clear(); }

    std::vector<BeepSound> beeps;
};

} // namespace platform
