// The system's message text for a Windows error code, as the programs report and log it.
#include "MyLib.h"

std::string SystemErrorText(DWORD code) {
    const DWORD kBufferChars = 256;
    char buffer[kBufferChars] = {};
    // Without IGNORE_INSERTS a message with an insert ("%1 is not a valid Win32 application")
    // fails for want of arguments and comes back empty.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, buffer, kBufferChars, nullptr);
    if (length > kBufferChars) length = 0;
    // Messages end in a full stop and a line break; neither belongs in a log line.
    while (length > 0) {
        unsigned char last = static_cast<unsigned char>(buffer[length - 1]);
        if (last > ' ' && last != '.') break;
        --length;
    }
    return std::string(buffer, length);
}

std::string StartFailureText(DWORD code) {
    std::string text = SystemErrorText(code);
    if (text.empty()) text = "Error " + IntToStr(code);
    return text;
}
