// The text report on one drive that the setup writes to its log.
#include "MyLib.h"

namespace {

// Pairs a volume flag bit with the report line shown when that bit is set.
struct FlagLine {
    DWORD flag;
    const char* text;
};

// In the order the report lists them.
const FlagLine kFlagLines[] = {
    {FILE_CASE_PRESERVED_NAMES, "...preserves case with file names"},
    {FILE_CASE_SENSITIVE_SEARCH, "...supports case sensitive file names"},
    {FILE_UNICODE_ON_DISK, "...stores Unicodes as on disk"},
    {FILE_PERSISTENT_ACLS, "...preserves and enforces ACLs"},
    {FILE_FILE_COMPRESSION, "...supports file-based compression"},
    {FILE_VOLUME_IS_COMPRESSED, "...resides on a compressed volume"},
};

// A name component longer than the 8 characters of an 8.3 name means long file names.
const DWORD kLongestShortName = 8;

// Any other value gives null, and the report then leaves the type line out.
const char* DriveTypeText(UINT driveType) {
    switch (driveType) {
    case DRIVE_UNKNOWN: return "Unable to Determine";
    case DRIVE_NO_ROOT_DIR: return "Does not exist";
    case DRIVE_REMOVABLE: return "Removable Drive (Floppy)";
    case DRIVE_FIXED: return "Fixed Disk";
    case DRIVE_REMOTE: return "Remote or Network Drive";
    case DRIVE_CDROM: return "CD-ROM Drive";
    case DRIVE_RAMDISK: return "RAM Drive";
    default: return nullptr;
    }
}

// Bytes as millions of bytes, rounded to the nearest hundredth, "0.00" with the user's
// decimal separator. Whole numbers throughout, so that no size loses precision.
std::string Megabytes(unsigned long long bytes) {
    // Rounds half up to hundredths of a million. For example, 1234567890 bytes gives 123456 with
    // remainder 7890, which rounds up to 123457 and prints as "1234.57"; zero bytes prints "0.00".
    unsigned long long hundredths = bytes / 10000 + (bytes % 10000 >= 5000 ? 1 : 0);
    unsigned fraction = static_cast<unsigned>(hundredths % 100);
    std::string text = std::to_string(hundredths / 100);
    text += DecimalSeparator();
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

}  // namespace

DriveData QueryDriveData(const std::string& root) {
    DriveData data;
    data.root = root;
    // Zeroed buffers let a query that writes nothing leave empty names.
    char volumeName[MAX_PATH] = {};
    char fileSystem[MAX_PATH] = {};
    GetVolumeInformationA(root.c_str(), volumeName, MAX_PATH, &data.serial, &data.maxComponentLength,
                          &data.flags, fileSystem, MAX_PATH);
    // Forcing a terminator in the last slot keeps the string copy inside the buffer whatever the
    // call wrote.
    volumeName[MAX_PATH - 1] = '\0';
    fileSystem[MAX_PATH - 1] = '\0';
    data.volumeName = volumeName;
    data.fileSystem = fileSystem;
    data.driveType = GetDriveTypeA(root.c_str());
    // These four counts feed the 64-bit size arithmetic in FormatDriveInfo.
    GetDiskFreeSpaceA(root.c_str(), &data.sectorsPerCluster, &data.bytesPerSector, &data.freeClusters,
                      &data.totalClusters);
    return data;
}

void FormatDriveInfo(const DriveData& data, StringList& list) {
    list.Add("Drive Info: " + data.root);
    for (const FlagLine& line : kFlagLines) {
        if (data.flags & line.flag) list.Add(line.text);
    }
    // A component limit above 8, such as 255, reports long-name support.
    if (data.maxComponentLength > kLongestShortName) list.Add("...supports long file names");
    list.Add("");
    list.Add("Vol-Name: " + data.volumeName);
    list.Add("Vol-Name Ser: " + std::to_string(data.serial));
    list.Add("File-System: " + data.fileSystem);
    list.Add("");
    if (const char* typeText = DriveTypeText(data.driveType)) list.Add(typeText);
    list.Add("");
    // Widening before multiplying keeps large volumes from wrapping 32 bits: 8 sectors of 512
    // bytes over 200000000 clusters is about 819 billion bytes.
    unsigned long long bytesPerCluster =
        static_cast<unsigned long long>(data.sectorsPerCluster) * data.bytesPerSector;
    list.Add("Total: " + Megabytes(bytesPerCluster * data.totalClusters) + " MB");
    list.Add("Free : " + Megabytes(bytesPerCluster * data.freeClusters) + " MB");
}

void GetDriveInfo(const std::string& root, StringList& list) {
    // Splits the query from the formatting, so FormatDriveInfo can also format volume data that
    // was not queried here.
    FormatDriveInfo(QueryDriveData(root), list);
}
