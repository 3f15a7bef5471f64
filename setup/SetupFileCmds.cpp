// The file-command interpreter of the setup window and the installation of the files.
#include "frmMainSetup.h"
#include "Exception.h"
#include "MyLib.h"
#include "SysUtils.h"
#include <windows.h>

namespace {

// A file exists when a search for the name finds an entry and that first entry is no folder,
// so a mask counts as existing when its first match is a file. The search of a name that is
// no mask finds what the name's attributes describe; they cost a fraction of a search under
// Wine, so a file found by them is taken without the search.
bool FileFoundBySearch(const std::string& path) {
    if (path.find_first_of("*?") == std::string::npos && FileExists(path)) return true;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The command words, tried in this order on the start of a value: "execandwait" must come
// before "exec".
const char* const kCommandWords[] = {
    "copy", "overwrite", "rename", "delete", "execandwait", "exec", "fileexists", "folderexists",
};

std::string MatchCommandWord(const std::string& value) {
    for (const char* word : kCommandWords)
        if (StartsWithIgnoreCase(value, word)) return word;
    return std::string();
}

// One entry of a command section as the interpreter reads it: the value after the first "=",
// its command word (empty when it starts with none) and the quoted arguments that the word
// takes.
struct ParsedCommand {
    std::string value;
    std::string word;
    std::string firstArgument;
    std::string secondArgument;
};

ParsedCommand ParseCommand(const std::string& entry) {
    ParsedCommand command;
    command.value = Trim(entry);
    size_t equals = command.value.find('=');
    if (equals != std::string::npos) command.value.erase(0, equals + 1);
    if (StartsWithIgnoreCase(command.value, "silent")) return command;
    command.word = MatchCommandWord(command.value);
    if (command.word.empty()) return command;
    std::string rest = Trim(command.value.substr(command.word.size()));
    command.firstArgument = ExtractQuoted(rest, 1);
    if (command.word == "copy" || command.word == "overwrite" || command.word == "rename") {
        rest.erase(0, command.firstArgument.size() + 2);
        command.secondArgument = ExtractQuoted(rest, 1);
    }
    return command;
}

// Whether a "copy" or "overwrite" entry installs a file of that name (ASCII case); a line
// that merely mentions the name, such as the deletion of an old copy, installs nothing.
bool InstallsFileNamed(const std::string& entry, const std::string& fileName) {
    const ParsedCommand command = ParseCommand(entry);
    const bool installs = command.word == "copy" || command.word == "overwrite";
    return installs && SameText(ExtractFileName(command.firstArgument), fileName);
}

bool IsAlreadyThere(DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

bool IsDiskFull(DWORD error) {
    return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
}

// The configuration file is normally gone by now (deleted after reading), so the bytes kept at
// reading time are written; without them the file itself is copied. On failure the thread's
// last error is the failed call's.
bool CopyConfiguration(const std::string& configFile, const std::string& keptBytes, const std::string& target) {
    if (keptBytes.empty()) return CopyFileA(configFile.c_str(), target.c_str(), FALSE) != FALSE;
    try {
        SaveFileBytes(target, keptBytes);
        return true;
    } catch (const EInOutError& e) {
        SetLastError(e.ErrorCode());
        return false;
    }
}

}  // namespace

void TMainSetupDlg::ExecuteFileCommands(StringList& entries, const std::string& sectionName) {
    CommandsNotSilent = true;
    FileCommandsFlag = false;

    auto RaiseFileCommandsFlag = [this]() {
        if (CommandsNotSilent) {
            FileCommandsFlag = true;
            WriteLog("  FileCommandsFlag Raised");
        } else {
            WriteLog("  FileCommandsFlag not Raise because of Silent-Mode");
        }
    };

    WriteLog("Executing inifile [" + sectionName + "] commands (" + IntToStr(entries.Count()) + ")...");
    try {
        for (int i = 0; i < entries.Count(); ++i) {
            const std::string entry = entries.Strings(i);
            WriteLog("* Command(" + IntToStr(i + 1) + ", " + IntToStr(entry.size()) + "): <" + entry + ">");

            std::string value = Trim(entry);
            size_t equals = value.find('=');
            if (equals != std::string::npos) value.erase(0, equals + 1);

            if (StartsWithIgnoreCase(value, "silent")) {
                std::string sw = ReplaceAll(LowerCase(value), " ", "");
                if (sw == "silent=1") CommandsNotSilent = false;
                else if (sw == "silent=0") CommandsNotSilent = true;
                continue;
            }

            const std::string word = MatchCommandWord(value);
            if (word.empty()) {
                WriteLog("  Unknown File Command (copy, overwrite, delete, rename, fileexists, folderexists, "
                         "exec, execandwait): " + value);
                // The commands after it are not run, so the section has failed.
                RaiseFileCommandsFlag();
                break;
            }

            std::string rest = Trim(value.substr(word.size()));
            const std::string arg1 = ExtractQuoted(rest, 1);
            std::string arg2;
            if (word == "copy" || word == "overwrite" || word == "rename") {
                rest.erase(0, arg1.size() + 2);
                arg2 = ExtractQuoted(rest, 1);
            }

            if (word == "copy" || word == "overwrite") {
                const std::string source = UnZipFolder + "\\" + arg1;
                const std::string folder = ExpandPathVars(arg2);
                const std::string destination = folder + "\\" + arg1;
                if (!DirectoryExists(folder)) {
                    WriteLog("  Creating folder: \"" + folder + "\"");
                    if (!ForceDirectories(folder)) WriteLog("  Error creating folder: " + folder);
                }
                if (word == "copy") {
                    if (!FileFoundBySearch(source)) {
                        WriteLog("  File not found (Copy): " + source);
                        RaiseFileCommandsFlag();
                    } else if (CopyFileA(source.c_str(), destination.c_str(), TRUE)) {
                        // Copying first and looking for the destination only when that fails
                        // spares a search of the target folder for every file.
                        WriteLog("  File Copied: " + source + " to " + destination);
                    } else {
                        const DWORD error = GetLastError();
                        if (IsAlreadyThere(error) && FileFoundBySearch(destination)) {
                            WriteLog("  Cannot Copy file: " + source + " - already exists in destination: " +
                                     destination);
                        } else {
                            WriteLog("  Unable to Copy file: " + source + " to " + destination);
                            RaiseFileCommandsFlag();
                            // The copy created the destination and ran out of room while writing
                            // it (Wine leaves the part written); a later run would take it for
                            // an installed file.
                            if (IsDiskFull(error) && !DeleteFileA(destination.c_str()))
                                LogLastError("Unable to delete file: " + destination);
                        }
                    }
                } else {
                    if (!FileFoundBySearch(source)) {
                        WriteLog("  File not found (Overwrite): " + source);
                        RaiseFileCommandsFlag();
                    } else if (CopyFileA(source.c_str(), destination.c_str(), FALSE)) {
                        WriteLog("  File overwritten: " + source + " over " + destination);
                    } else {
                        WriteLog("  Unable to overwrite file: " + source + " over " + destination);
                        RaiseFileCommandsFlag();
                    }
                }
            } else if (word == "rename") {
                const std::string oldName = ExpandPathVars(arg1);
                const std::string newName = ExcludeTrailingPathDelimiter(ExtractFilePath(oldName)) + "\\" + arg2;
                if (!FileFoundBySearch(oldName)) {
                    WriteLog("  File not found (Rename): " + oldName);
                    RaiseFileCommandsFlag();
                } else if (FileFoundBySearch(newName)) {
                    WriteLog("  Cannot Rename file: " + oldName + " - already exists in destination: " + newName);
                } else if (MoveFileA(oldName.c_str(), newName.c_str())) {
                    WriteLog("  File renamed: " + oldName + " to " + newName);
                } else {
                    WriteLog("  Unable to rename file: " + oldName + " to " + newName);
                    RaiseFileCommandsFlag();
                }
            } else if (word == "delete") {
                const std::string path = ExpandPathVars(arg1);
                if (!FileFoundBySearch(path)) {
                    WriteLog("  File not found (Delete): " + path);
                } else if (DeleteFileA(path.c_str())) {
                    WriteLog("  File deleted: " + path);
                } else {
                    WriteLog("  Unable to delete file: " + path);
                    RaiseFileCommandsFlag();
                }
            } else if (word == "exec" || word == "execandwait") {
                const bool wait = word == "execandwait";
                const std::string path = ExpandPathVars(arg1);
                if (!FileFoundBySearch(path)) {
                    WriteLog(std::string("  File not found (") + (wait ? "ExecAndWait" : "Exec") + "): " + path);
                    RaiseFileCommandsFlag();
                } else {
                    std::string errorText;
                    if (wait) {
                        DWORD exitCode = 0;
                        ShellExecAndWait(path, "", false, exitCode, errorText);
                    } else {
                        ShellOpenFile(path, "", errorText);
                    }
                    if (errorText.empty()) {
                        WriteLog("  File Executed: " + path);
                    } else {
                        WriteLog("  Unable to Execute file: " + path + " - " + errorText);
                        RaiseFileCommandsFlag();
                    }
                }
            } else if (word == "fileexists") {
                WriteLog("  => " + IfThenStr(FileFoundBySearch(ExpandPathVars(arg1)), "Yes", "No"));
            } else if (word == "folderexists") {
                WriteLog("  => " + IfThenStr(DirectoryExists(ExpandPathVars(arg1)), "Yes", "No"));
            }
        }
    } catch (const std::exception& e) {
        WriteLog(std::string("Exception in TMainSetupDlg.ExecuteFileCommands(): ") + e.what());
        RaiseFileCommandsFlag();
    }
}

void TMainSetupDlg::InstallFiles() {
    StringList noEntries;
    StringList& entries = FilesInst ? *FilesInst : noEntries;

    auto IsInFilesInst = [&entries](const std::string& fileName) {
        for (int i = 0; i < entries.Count(); ++i)
            if (InstallsFileNamed(entries.Strings(i), fileName)) return true;
        return false;
    };

    ExecuteFileCommands(entries, "FilesInst");

    // The two fall-back copies are no file commands: silent mode does not cover them.
    auto RaiseFlag = [this]() {
        FileCommandsFlag = true;
        WriteLog("  FileCommandsFlag Raised");
    };
    auto CopyFailed = [this, &RaiseFlag](const std::string& text) {
        LogLastError(text);
        RaiseFlag();
    };
    // A name that is not one folder of its own makes the install folder another place, such
    // as AppData itself or a folder above it: the setup puts none of its own files there.
    const bool plainName = IsPlainFolderName(FolderName);
    auto NotCopied = [this](const std::string& fileName) {
        WriteLog("  " + fileName + " not copied: FolderName \"" + FolderName + "\" is not a plain folder name");
    };

    if (!IsInFilesInst("VeridanSetup.ini")) {
        const std::string target = InstallDir + "\\" + "VeridanSetup.ini";
        if (!plainName)
            NotCopied("VeridanSetup.ini");
        else if (CopyConfiguration(ConfigFile, ConfigFileBytes, target))
            WriteLog("  VeridanSetup.ini Copied (not in [FilesInst]): " + ConfigFile + " to " + target);
        else
            CopyFailed("Unable to copy VeridanSetup.ini to " + target);
    }

    if (!IsInFilesInst("Uninstall.exe")) {
        const std::string source = UnZipFolder + "\\Uninstall.exe";
        const std::string target = InstallDir + "\\" + "Uninstall.exe";
        if (!plainName)
            NotCopied("Uninstall.exe");
        else if (CopyFileA(source.c_str(), target.c_str(), FALSE))
            WriteLog("  Uninstall.exe Copied (not in [FilesInst]): " + source + " to " + target);
        else
            CopyFailed("Unable to copy Uninstall.exe to " + target);
    }

    // Without a folder of its own the product gets no Start-menu folder and no Add/Remove
    // Programs entry either: the run is to end with the closing notice.
    if (!plainName) RaiseFlag();
}
