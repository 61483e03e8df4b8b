#pragma once
// Points OpenAL Soft at its "wave" output driver, which writes what the device plays into a
// WAV file (44.1 kHz, stereo, 16-bit) instead of a sound card, at the pace of real time. Call
// it before the first OpenAL device opens (OpenAL Soft reads its configuration once); the file
// is complete when the device closes.
#include <string>

namespace eng {

// False, with the reason in `error`, when the configuration cannot be written. `confFile` is
// the configuration written; it may be removed once the device is open.
bool prepareWaveCapture(const std::string& wavFile, std::string& confFile, std::string& error);

}  // namespace eng
