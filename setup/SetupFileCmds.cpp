// The file-command interpreter of the setup window and the installation of the files.
#include "frmMainSetup.h"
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

// The value of a command line: the entry without its key and the "=" after it.
std::string EntryValue(const std::string& entry) {
    std::string value = Trim(entry);
    size_t equals = value.find('=');
    if (equals != std::string::npos) value.erase(0, equals + 1);
    return value;
}

bool TakesTwoArguments(const std::string& word) {
    return word == "copy" || word == "overwrite" || word == "rename";
}

// One entry of a command section as the interpreter reads it: the value after the first "=",
// its command word (empty for a silent switch or a value that starts with no word) and the
// quoted arguments that the word takes.
struct ParsedCommand {
    std::string value;
    std::string word;
    std::string firstArgument;
    std::string secondArgument;
};

bool IsSilentSwitch(const std::string& value) { return StartsWithIgnoreCase(value, "silent"); }

ParsedCommand ParseCommand(const std::string& entry) {
    ParsedCommand command;
    command.value = EntryValue(entry);
    if (IsSilentSwitch(command.value)) return command;
    command.word = MatchCommandWord(command.value);
    if (command.word.empty()) return command;
    std::string rest = Trim(command.value.substr(command.word.size()));
    command.firstArgument = ExtractQuoted(rest, 1);
    if (TakesTwoArguments(command.word)) {
        rest.erase(0, command.firstArgument.size() + 2);
        command.secondArgument = ExtractQuoted(rest, 1);
    }
    return command;
}

bool IsCopyOrOverwrite(const ParsedCommand& command) {
    return command.word == "copy" || command.word == "overwrite";
}

// The configuration file is normally gone by now (deleted after reading), so the bytes kept at
// reading time are placed; without them the file itself is copied. On failure the thread's
// last error is the failed call's.
bool CopyConfiguration(const std::string& configFile, const std::string& keptBytes, bool fileWasEmpty,
                       const std::string& target) {
    const PlaceResult placed = keptBytes.empty() && !fileWasEmpty
                                   ? PlaceFile(configFile, target, PlaceMode::Replace)
                                   : PlaceFileBytes(keptBytes, target, PlaceMode::Replace);
    return placed == PlaceResult::Placed;
}

}  // namespace

// Each entry: its line in the log, then its value, which is a silent switch or a command
// word with its arguments.
void TMainSetupDlg::ExecuteFileCommands(StringList& entries, const std::string& sectionName) {
    CommandsNotSilent = true;
    FileCommandsFlag = false;

    WriteLog("Executing inifile [" + sectionName + "] commands (" + IntToStr(entries.Count()) + ")...");
    try {
        for (int i = 0; i < entries.Count(); ++i) {
            const std::string entry = entries.Strings(i);
            WriteLog("* Command(" + IntToStr(i + 1) + ", " + IntToStr(entry.size()) + "): <" + entry + ">");
            const ParsedCommand command = ParseCommand(entry);

            if (IsSilentSwitch(command.value)) {
                std::string sw = ReplaceAll(LowerCase(command.value), " ", "");
                if (sw == "silent=1") CommandsNotSilent = false;
                else if (sw == "silent=0") CommandsNotSilent = true;
                continue;
            }

            if (command.word.empty()) {
                WriteLog("  Unknown File Command (copy, overwrite, delete, rename, fileexists, folderexists, "
                         "exec, execandwait): " + command.value);
                // The commands after it are not run, so the section has failed.
                RaiseFileCommandsFlag();
                break;
            }
            RunFileCommand(command.word, command.firstArgument, command.secondArgument);
        }
    } catch (const std::exception& e) {
        WriteLog(std::string("Exception in TMainSetupDlg.ExecuteFileCommands(): ") + e.what());
        RaiseFileCommandsFlag();
    }
}

void TMainSetupDlg::RaiseFileCommandsFlag() {
    if (CommandsNotSilent) {
        FileCommandsFlag = true;
        WriteLog("  FileCommandsFlag Raised");
    } else {
        WriteLog("  FileCommandsFlag not Raise because of Silent-Mode");
    }
}

void TMainSetupDlg::RunFileCommand(const std::string& word, const std::string& arg1, const std::string& arg2) {
    if (word == "copy") CopyCommand(arg1, arg2);
    else if (word == "overwrite") OverwriteCommand(arg1, arg2);
    else if (word == "rename") RenameCommand(arg1, arg2);
    else if (word == "delete") DeleteCommand(arg1);
    else if (word == "execandwait") ExecCommand(arg1, true);
    else if (word == "exec") ExecCommand(arg1, false);
    else if (word == "fileexists") FileExistsCommand(arg1);
    else if (word == "folderexists") FolderExistsCommand(arg1);
}

// Created before the source is looked at; a folder that cannot be made lets the copy fail.
std::string TMainSetupDlg::TargetFolder(const std::string& targetFolder) {
    const std::string folder = ExpandPathVars(targetFolder);
    if (!DirectoryExists(folder)) {
        WriteLog("  Creating folder: \"" + folder + "\"");
        if (!ForceDirectories(folder)) WriteLog("  Error creating folder: " + folder);
    }
    return folder;
}

void TMainSetupDlg::CopyCommand(const std::string& fileName, const std::string& targetFolder) {
    const std::string source = UnZipFolder + "\\" + fileName;
    const std::string destination = TargetFolder(targetFolder) + "\\" + fileName;
    if (!FileFoundBySearch(source)) {
        WriteLog("  File not found (Copy): " + source);
        RaiseFileCommandsFlag();
        return;
    }
    // A mask names no one file that could be copied, but a file that matches it at the
    // destination is there as much as one of the name itself.
    const bool mask = fileName.find_first_of("*?") != std::string::npos;
    const PlaceResult placed = mask && FileFoundBySearch(destination)
                                   ? PlaceResult::AlreadyThere
                                   : PlaceFile(source, destination, PlaceMode::KeepExisting);
    switch (placed) {
    case PlaceResult::Placed:
        WriteLog("  File Copied: " + source + " to " + destination);
        break;
    case PlaceResult::AlreadyThere:
        WriteLog("  Cannot Copy file: " + source + " - already exists in destination: " + destination);
        break;
    case PlaceResult::Failed:
        WriteLog("  Unable to Copy file: " + source + " to " + destination);
        RaiseFileCommandsFlag();
        break;
    }
}

void TMainSetupDlg::OverwriteCommand(const std::string& fileName, const std::string& targetFolder) {
    const std::string source = UnZipFolder + "\\" + fileName;
    const std::string destination = TargetFolder(targetFolder) + "\\" + fileName;
    if (!FileFoundBySearch(source)) {
        WriteLog("  File not found (Overwrite): " + source);
        RaiseFileCommandsFlag();
    } else if (PlaceFile(source, destination, PlaceMode::Replace) == PlaceResult::Placed) {
        WriteLog("  File overwritten: " + source + " over " + destination);
    } else {
        WriteLog("  Unable to overwrite file: " + source + " over " + destination);
        RaiseFileCommandsFlag();
    }
}

void TMainSetupDlg::RenameCommand(const std::string& path, const std::string& newName) {
    const std::string oldName = ExpandPathVars(path);
    const std::string renamed = ExcludeTrailingPathDelimiter(ExtractFilePath(oldName)) + "\\" + newName;
    if (!FileFoundBySearch(oldName)) {
        WriteLog("  File not found (Rename): " + oldName);
        RaiseFileCommandsFlag();
    } else if (FileFoundBySearch(renamed)) {
        WriteLog("  Cannot Rename file: " + oldName + " - already exists in destination: " + renamed);
    } else if (MoveFileA(oldName.c_str(), renamed.c_str())) {
        WriteLog("  File renamed: " + oldName + " to " + renamed);
    } else {
        WriteLog("  Unable to rename file: " + oldName + " to " + renamed);
        RaiseFileCommandsFlag();
    }
}

void TMainSetupDlg::DeleteCommand(const std::string& path) {
    const std::string file = ExpandPathVars(path);
    if (!FileFoundBySearch(file)) {
        WriteLog("  File not found (Delete): " + file);
    } else if (DeleteFileA(file.c_str())) {
        WriteLog("  File deleted: " + file);
    } else {
        WriteLog("  Unable to delete file: " + file);
        RaiseFileCommandsFlag();
    }
}

// "exec" hands the file to the shell and goes on; "execandwait" waits for the program.
void TMainSetupDlg::ExecCommand(const std::string& path, bool wait) {
    const std::string file = ExpandPathVars(path);
    if (!FileFoundBySearch(file)) {
        WriteLog(std::string("  File not found (") + (wait ? "ExecAndWait" : "Exec") + "): " + file);
        RaiseFileCommandsFlag();
        return;
    }
    std::string errorText;
    if (wait) {
        DWORD exitCode = 0;
        ShellExecAndWait(file, "", false, exitCode, errorText);
    } else {
        ShellOpenFile(file, "", errorText);
    }
    if (errorText.empty()) {
        WriteLog("  File Executed: " + file);
    } else {
        WriteLog("  Unable to Execute file: " + file + " - " + errorText);
        RaiseFileCommandsFlag();
    }
}

void TMainSetupDlg::FileExistsCommand(const std::string& path) {
    WriteLog("  => " + IfThenStr(FileFoundBySearch(ExpandPathVars(path)), "Yes", "No"));
}

void TMainSetupDlg::FolderExistsCommand(const std::string& path) {
    WriteLog("  => " + IfThenStr(DirectoryExists(ExpandPathVars(path)), "Yes", "No"));
}

void TMainSetupDlg::InstallFiles() {
    StringList noEntries;
    StringList& entries = FilesInst ? *FilesInst : noEntries;

    // Whether a "copy" or "overwrite" line puts the file itself into the install folder, by
    // whatever path it names the folder. A copy elsewhere or into a subfolder, or a line that
    // merely mentions the name (such as the deletion of an old copy), leaves the install
    // folder without it. Asked after the commands ran, so that their folders exist.
    auto IsInFilesInst = [this, &entries](const std::string& fileName) {
        for (int i = 0; i < entries.Count(); ++i) {
            const ParsedCommand command = ParseCommand(entries.Strings(i));
            if (IsCopyOrOverwrite(command) && SameText(command.firstArgument, fileName) &&
                SameFileOrFolder(ExpandPathVars(command.secondArgument), InstallDir))
                return true;
        }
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
        WriteLog("  " + fileName + " not copied: " + NotPlainFolderNameText(FolderName));
    };

    if (!IsInFilesInst("VeridanSetup.ini")) {
        const std::string target = InstallDir + "\\" + "VeridanSetup.ini";
        if (!plainName)
            NotCopied("VeridanSetup.ini");
        else if (CopyConfiguration(ConfigFile, ConfigFileBytes, ConfigFileWasEmpty, target))
            WriteLog("  VeridanSetup.ini Copied (not in [FilesInst]): " + ConfigFile + " to " + target);
        else
            CopyFailed("Unable to copy VeridanSetup.ini to " + target);
    }

    if (!IsInFilesInst("Uninstall.exe")) {
        const std::string source = UnZipFolder + "\\Uninstall.exe";
        const std::string target = InstallDir + "\\" + "Uninstall.exe";
        if (!plainName)
            NotCopied("Uninstall.exe");
        else if (PlaceFile(source, target, PlaceMode::Replace) == PlaceResult::Placed)
            WriteLog("  Uninstall.exe Copied (not in [FilesInst]): " + source + " to " + target);
        else
            CopyFailed("Unable to copy Uninstall.exe to " + target);
    }

    // Without a folder of its own the product gets no Start-menu folder and no Add/Remove
    // Programs entry either: the run is to end with the closing notice.
    if (!plainName) RaiseFlag();
}
