#include "IniFile.h"
#include "Exception.h"
#include "SysUtils.h"
#include <windows.h>
#include <locale>
#include <sstream>
#include <vector>

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

// A missing key gives the default; a key that is present with no text gives the empty text.
std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    std::vector<char> buffer(2048);
    for (;;) {
        DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), def.c_str(), buffer.data(),
                                                static_cast<DWORD>(buffer.size()), fileName_.c_str());
        if (length + 1 < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 4);
    }
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    return StrToIntDef(ReadString(section, key, ""), def);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// Digits with an optional sign, the user's decimal separator and an optional exponent;
// the whole text must be the number.
static bool ParseFloat(const std::string& text, char separator, double& value) {
    std::string plain;
    size_t pos = 0;
    auto digits = [&]() {
        size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') plain += text[pos++];
        return pos - start;
    };
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) plain += text[pos++];
    size_t count = digits();
    if (pos < text.size() && text[pos] == separator) {
        plain += '.';
        ++pos;
        count += digits();
    }
    if (count == 0) return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        plain += 'e';
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) plain += text[pos++];
        if (digits() == 0) return false;
    }
    if (pos != text.size()) return false;
    std::istringstream in(plain);
    in.imbue(std::locale::classic());
    in >> value;
    return !in.fail();
}

double IniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
    double value = 0;
    if (ParseFloat(Trim(ReadString(section, key, "")), DecimalSeparator(), value)) return value;
    return def;
}

// The double-NUL list the profile API returns for a null key (or section).
static std::vector<std::string> ProfileNames(const char* section, const std::string& fileName) {
    std::vector<char> buffer(4096);
    DWORD length = 0;
    for (;;) {
        length = GetPrivateProfileStringA(section, nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                                          fileName.c_str());
        if (length + 2 < buffer.size()) break;
        buffer.resize(buffer.size() * 4);
    }
    std::vector<std::string> names;
    const char* p = buffer.data();
    const char* end = buffer.data() + length;
    while (p < end && *p) {
        std::string name = p;
        p += name.size() + 1;
        names.push_back(name);
    }
    return names;
}

bool IniFile::SectionExists(const std::string& section) const {
    return !ProfileNames(section.c_str(), fileName_).empty();
}

void IniFile::ReadSection(const std::string& section, StringList& keys) const {
    keys.Clear();
    for (const std::string& key : ProfileNames(section.c_str(), fileName_)) keys.Add(key);
}

void IniFile::ReadSectionValues(const std::string& section, StringList& values) const {
    StringList seen;
    for (const std::string& key : ProfileNames(section.c_str(), fileName_)) {
        if (seen.IndexOf(key) >= 0) continue;
        seen.Add(key);
        std::string value = ReadString(section, key, "");
        if (!value.empty()) values.Add(key + "=" + value);
    }
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), fileName_.c_str()))
        throw EInOutError("Unable to write to " + fileName_);
}
