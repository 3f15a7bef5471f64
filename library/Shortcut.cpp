// Shell shortcuts (.lnk files) through the shell's link object.
#include "MyLib.h"
#include "Exception.h"
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace {

// Releases the interface it holds when it goes out of scope.
template <typename Interface>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (ptr_) ptr_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    Interface* operator->() const { return ptr_; }
    Interface* Get() const { return ptr_; }
    // Use only on an empty ComRef: the call it is handed writes the new interface over the held
    // pointer, which is not released first.
    void** Out() { return reinterpret_cast<void**>(&ptr_); }

private:
    Interface* ptr_ = nullptr;
};

// Turns a failed HRESULT into an Exception carrying the system's text for it, or, when the system
// has none, the code in eight hex digits, such as "OLE error 80004005".
void CheckOle(HRESULT result) {
    if (SUCCEEDED(result)) return;
    std::string text = SystemErrorText(static_cast<DWORD>(result));
    if (text.empty()) {
        char code[32];
        wsprintfA(code, "OLE error %08X", static_cast<unsigned>(result));
        text = code;
    }
    throw Exception(text);
}

// A new shell link object with its link and file interfaces; raises when the object or
// either interface cannot be had.
struct NewShellLink {
    // The object is created as IUnknown, and both interfaces are then asked of it. If a step
    // throws, the members already filled are still destroyed, and their ComRefs release them.
    NewShellLink() {
        CheckOle(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                  IID_IUnknown, object.Out()));
        CheckOle(object->QueryInterface(IID_IShellLinkA, link.Out()));
        CheckOle(object->QueryInterface(IID_IPersistFile, file.Out()));
    }

    ComRef<IUnknown> object;
    ComRef<IShellLinkA> link;
    ComRef<IPersistFile> file;
};

// The user's desktop folder; empty when the shell cannot give it.
std::string DesktopFolder() {
    LPITEMIDLIST idList = nullptr;
    // The item list belongs to the caller, so it is freed with CoTaskMemFree once the path has
    // been read from it.
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &idList)) || !idList)
        return std::string();
    char path[MAX_PATH] = {};
    BOOL found = SHGetPathFromIDListA(idList, path);
    CoTaskMemFree(idList);
    return found ? std::string(path) : std::string();
}

std::wstring ToWide(const std::string& text) {
    // With -1 the length counts the terminator: "ab" gives 3, the string is sized 3 to be written,
    // then cut to 2.
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    wide.resize(length - 1);
    return wide;
}

}  // namespace

bool CreateShortcut(const std::string& target, const std::string& folder, const std::string& linkName,
                    bool onDesktop) {
    NewShellLink shortcut;
    shortcut.link->SetPath(target.c_str());
    // The shortcut starts its target in the target's own folder.
    shortcut.link->SetWorkingDirectory(ExtractFilePath(target).c_str());

    std::string linkFolder;
    if (onDesktop) {
        linkFolder = DesktopFolder();
        if (linkFolder.empty()) return false;
    } else {
        linkFolder = folder.substr(0, MAX_PATH - 1);
    }
    std::wstring linkPath = ToWide(linkFolder + "\\" + linkName);
    // Only S_OK counts as saved; any other result, S_FALSE included, returns false.
    return shortcut.file->Save(linkPath.c_str(), FALSE) == S_OK;
}

std::string GetShortcutTarget(const std::string& linkFile) {
    NewShellLink shortcut;
    // A link that cannot be loaded, or whose path cannot be read, yields an empty target.
    if (shortcut.file->Load(ToWide(linkFile).c_str(), STGM_READ) != S_OK) return std::string();
    char target[MAX_PATH] = {};
    if (shortcut.link->GetPath(target, MAX_PATH, nullptr, 0) != S_OK) return std::string();
    return target;
}
