#pragma once

#include <QString>

// Seconds as "H:MM:SS:FF" at the frame rate (frames counted down, never rounded up to the next second);
// "--:--:--:--" for a value that is not finite or a rate below 1.
QString timecodeString(double seconds, int fps);
