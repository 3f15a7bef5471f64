// The removal: the configuration's removal commands, the Start-menu folder and the
// Add/Remove Programs entry.
#include "frmUnInst.h"
#include "Application.h"
#include "MyLib.h"
#include "Registry.h"
#include <shlobj.h>

namespace {

const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char* const kShortcuts[] = {"Welcome.lnk", "Redadirediv.lnk", "UnInstall.lnk"};
const char kUninstallShortcut[] = "UnInstall.lnk";

enum class RemovalCommand { None, Copy, Overwrite, Delete };

struct CommandWord {
    const char* word;
    RemovalCommand command;
};

// Tried in this order on the start of a line's value, without regard to case.
const CommandWord kCommandWords[] = {
    {"copy", RemovalCommand::Copy},
    {"overwrite", RemovalCommand::Overwrite},
    {"delete", RemovalCommand::Delete},
};

// Finds the command word at the start of the value and removes it from rest.
RemovalCommand TakeCommandWord(const std::string& value, std::string& rest) {
    for (const CommandWord& entry : kCommandWords) {
        if (StartsWithIgnoreCase(value, entry.word)) {
            rest = value.substr(std::string(entry.word).size());
            return entry.command;
        }
    }
    rest = value;
    return RemovalCommand::None;
}

// The next double-quoted argument of rest, which then loses it and its two quotes.
std::string TakeArgument(std::string& rest) {
    std::string argument = ExtractQuoted(rest, 1);
    size_t taken = argument.size() + 2;
    rest = taken < rest.size() ? rest.substr(taken) : std::string();
    return argument;
}

// The entry without its key and the "=" after it.
std::string EntryValue(const std::string& entry) {
    std::string value = Trim(entry);
    size_t equals = value.find('=');
    return equals == std::string::npos ? value : value.substr(equals + 1);
}

// True when the path names a program other than this uninstaller. An installation of the
// same FolderName whose uninstaller lies elsewhere has the same Start-menu folder and entry;
// they belong to the uninstaller that they start.
bool NamesAnotherProgram(const std::string& path) {
    if (Trim(path).empty()) return false;
    return !SameFileOrFolder(path, App().ExeName());
}

// The text with the environment variables in it replaced by their values, as the system
// does for a REG_EXPAND_SZ value; the text as it is where that fails.
std::string ExpandEnvironment(const std::string& text) {
    DWORD size = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
    if (size == 0) return text;
    std::string expanded(size, '\0');
    DWORD written = ExpandEnvironmentStringsA(text.c_str(), &expanded[0], size);
    if (written == 0 || written > size) return text;
    return expanded.c_str();
}

// The program that an uninstall command starts: its first quoted token; without quotes, the
// text up to the first ".exe" (any case) that ends the command or is followed by a blank, so
// that a path with blanks is taken whole; else the whole command.
std::string ProgramOf(const std::string& command) {
    const std::string text = Trim(command);
    if (!text.empty() && text[0] == '"') {
        size_t closing = text.find('"', 1);
        return text.substr(1, closing == std::string::npos ? std::string::npos : closing - 1);
    }
    const std::string lower = LowerCase(text);
    for (size_t found = lower.find(".exe"); found != std::string::npos; found = lower.find(".exe", found + 1)) {
        size_t end = found + 4;
        if (end == text.size() || text[end] == ' ') return text.substr(0, end);
    }
    return text;
}

// The entry's UninstallString as stored, and the program that it starts.
struct UninstallCommand {
    std::string stored;
    std::string program;
};

// Both empty when the key or the value is missing. A REG_EXPAND_SZ value is expanded before
// its program is taken.
UninstallCommand UninstallCommandOf(const std::string& key) {
    UninstallCommand command;
    Registry entry(HKEY_LOCAL_MACHINE, KEY_READ);
    if (!entry.OpenKey(key, false)) return command;
    command.stored = entry.ReadString("UninstallString");
    const bool expandable = entry.ValueType("UninstallString") == REG_EXPAND_SZ;
    command.program = ProgramOf(expandable ? ExpandEnvironment(command.stored) : command.stored);
    return command;
}

}  // namespace

std::string TUnInstMainDlg::ExpandPathVars(const std::string& path) {
    std::string wordStartup = AppDataDir + "\\Microsoft\\Word\\STARTUP";
    std::string templates = TemplatesDir.empty() ? AppDataDir + "\\Microsoft\\Templates" : TemplatesDir;
    std::string startup = StartupDir.empty() ? wordStartup : StartupDir;
    std::string result = ReplaceAllIgnoreCase(path, "%AppData%", AppDataDir);
    result = ReplaceAllIgnoreCase(result, "%Templates%", templates);
    result = ReplaceAllIgnoreCase(result, "%Word%", wordStartup);
    result = ReplaceAllIgnoreCase(result, "%Startup%", startup);
    return result;
}

// Each step catches its own failures, so a failing step never stops the next.
void TUnInstMainDlg::RunUnInstallation() {
    RemoveFiles();
    App().ProcessMessages();
    if (OptAddToStart) RemoveDirFromStartup();
    if (OptUnInstall) RemoveFromAddRemovePrograms();
}

void TUnInstMainDlg::RemoveFiles() {
    try {
        int count = FilesUnInst ? FilesUnInst->Count() : 0;
        WriteLog("Removing Files (" + IntToStr(count) + ")...");
        for (int i = 0; i < count; ++i) RunRemovalCommand(FilesUnInst->Strings(i));
    } catch (const std::exception& e) {
        ++RemovalFailures;
        WriteLog(std::string("Exception in TUnInstMainDlg.RemoveFiles(): ") + e.what());
    }
}

// One entry of FilesUnInst: copy "source" "folder", overwrite "source" "folder" or
// delete "file". The source of a copy is taken as written; the other paths are expanded.
void TUnInstMainDlg::RunRemovalCommand(const std::string& entry) {
    std::string value = EntryValue(entry);
    std::string rest;
    RemovalCommand command = TakeCommandWord(value, rest);
    rest = Trim(rest);
    std::string file = TakeArgument(rest);

    std::string destination;
    if (command == RemovalCommand::Copy || command == RemovalCommand::Overwrite) {
        std::string folder = ExpandPathVars(TakeArgument(rest));
        if (!DirectoryExists(folder)) {
            WriteLog("  Creating folder: " + folder);
            if (!ForceDirectories(folder)) WriteLog("  Error creating folder: " + folder);
        }
        destination = folder + "\\" + file;
    } else if (command == RemovalCommand::Delete) {
        file = ExpandPathVars(file);
    }

    if (!FileExists(file)) {
        WriteLog("  File not found: " + file);
        return;
    }

    switch (command) {
    case RemovalCommand::Copy:
        switch (PlaceFile(file, destination, PlaceMode::KeepExisting)) {
        case PlaceResult::Placed:
            WriteLog("  File Copied: " + file + " to " + destination);
            break;
        case PlaceResult::AlreadyThere:
            WriteLog("  Cannot Copy file: " + file + " - already exists in destination: " + destination);
            break;
        case PlaceResult::Failed:
            FailedWithLastError("Unable to Copy file: " + file + " to " + destination);
            break;
        }
        break;
    case RemovalCommand::Overwrite:
        if (PlaceFile(file, destination, PlaceMode::Replace) == PlaceResult::Placed)
            WriteLog("  File overwritten: " + file + " over " + destination);
        else
            FailedWithLastError("Unable to overwrite file: " + file + " over " + destination);
        break;
    case RemovalCommand::Delete:
        DeleteFileLogged(file);
        break;
    case RemovalCommand::None:
        WriteLog("  Unknown File Command (copy, overwrite, delete): " + value);
        break;
    }
}

void TUnInstMainDlg::DeleteFileLogged(const std::string& path) {
    WriteLog("Deleting file: " + path);
    if (!FileExists(path)) {
        WriteLog("  File not found");
        return;
    }
    if (DeleteFileA(path.c_str()))
        WriteLog("  File deleted successfully");
    else
        FailedWithLastError("  Unable not delete file");
}

// Counted first: should the log fail as well, the failure still counts.
void TUnInstMainDlg::FailedWithLastError(const std::string& text) {
    ++RemovalFailures;
    LogLastError(text);
}

// Deletes the three shortcuts and then the folder, when nothing else is left in it.
// With a name that is not one folder of its own, or without the all-users programs folder,
// the joined path would not name the product's folder, so the step leaves everything alone.
// A folder whose UnInstall.lnk starts another uninstaller is that one's to remove.
void TUnInstMainDlg::RemoveDirFromStartup() {
    try {
        if (!IsPlainFolderName(FolderName)) {
            WriteLog("Removing Shortcuts from the Start button skipped: " + NotPlainFolderNameText(FolderName));
            return;
        }
        std::string programs = GetSpecialFolderPath(CSIDL_COMMON_PROGRAMS, false);
        if (programs.empty()) {
            WriteLog("Removing Shortcuts from the Start button skipped: the all-users programs folder is unknown");
            return;
        }
        std::string folder = programs + "\\" + FolderName;
        WriteLog("Removing Shortcuts from the Start button: " + folder);
        if (!DirectoryExists(folder)) {
            WriteLog("  Folder does not exists: " + folder);
            return;
        }
        const std::string uninstallShortcut = folder + "\\" + kUninstallShortcut;
        const std::string target = FileExists(uninstallShortcut) ? GetShortcutTarget(uninstallShortcut) : "";
        if (NamesAnotherProgram(target)) {
            ++RemovalFailures;
            WriteLog("  " + folder + " belongs to another uninstaller: " + target);
            return;
        }
        for (const char* shortcut : kShortcuts) DeleteFileLogged(folder + "\\" + shortcut);

        WriteLog("Removing Folder: " + folder);
        if (!RemoveDirectoryA(folder.c_str()))
            LogLastError("Unable to remove Folder");
        else if (DirectoryExists(folder))
            WriteLog("  Unable to remove Folder, folder may not be empty (" + IntToStr(CountFiles(folder + "\\*.*")) +
                     ")");
        else
            WriteLog("  Folder removed successfully");
    } catch (const std::exception& e) {
        ++RemovalFailures;
        WriteLog(std::string("Exception in TUnInstMainDlg.RemoveDirFromStartup(): ") + e.what());
    }
}

// Deletes the entry with all its subkeys, in the 32-bit view. With a name that is not one
// folder of its own the key path could name the Uninstall key of the whole machine, or
// another key beside the entries, so the step deletes nothing. An entry whose
// UninstallString starts another uninstaller is that one's to remove.
void TUnInstMainDlg::RemoveFromAddRemovePrograms() {
    std::string key = kUninstallKey + FolderName;
    Registry registry(HKEY_LOCAL_MACHINE);
    try {
        if (!IsPlainFolderName(FolderName)) {
            WriteLog("Remove App. from Add Remove Programs skipped: " + NotPlainFolderNameText(FolderName));
            return;
        }
        WriteLog("Remove App. from Add Remove Programs: " + key);
        const UninstallCommand uninstallCommand = UninstallCommandOf(key);
        if (NamesAnotherProgram(uninstallCommand.program)) {
            ++RemovalFailures;
            WriteLog("  " + key + " belongs to another uninstaller: " + uninstallCommand.stored);
            return;
        }
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!registry.DeleteKey(key)) {
            // A missing entry is nothing left to remove; one that is still there has stayed.
            // It is looked for with read access only, which a lack of rights does not refuse.
            if (Registry(HKEY_LOCAL_MACHINE, KEY_READ).KeyExists(key)) ++RemovalFailures;
            WriteLog("  Enable to Delete Key from Registry: " + key);
        }
    } catch (const std::exception& e) {
        ++RemovalFailures;
        WriteLog(std::string("Exception in TUnInstMainDlg.RemoveFromAddRemovePrograms(): ") + e.what());
    }
}
