// The system's message text for a Windows error code, as the programs report and log it.
#include "MyLib.h"

std::string SystemErrorText(DWORD code) {
    const DWORD kBufferChars = 256;
    char buffer[kBufferChars] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr, code,
                                  0, buffer, kBufferChars, nullptr);
    if (length > kBufferChars) length = 0;
    // Messages end in a full stop and a line break; neither belongs in a log line.
    while (length > 0) {
        unsigned char last = static_cast<unsigned char>(buffer[length - 1]);
        if (last > ' ' && last != '.') break;
        --length;
    }
    return std::string(buffer, length);
}
