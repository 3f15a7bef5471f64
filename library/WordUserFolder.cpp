// The folders that Word keeps per user, as both programs read them.
#include "MyLib.h"
#include "Registry.h"
#include "SysUtils.h"

bool FindWordUserFolder(int wordVersion, const std::string& subKey, const std::string& valueName, std::string& folder) {
    std::string key = "Software\\Microsoft\\Office\\" + IntToStr(wordVersion) + ".0\\" + subKey;
    Registry registry(HKEY_CURRENT_USER);
    if (!registry.KeyExists(key)) return false;
    std::string value;
    if (registry.OpenKey(key, false)) value = registry.ReadString(valueName);
    folder = ExcludeTrailingPathDelimiter(value);
    return true;
}
