#!/usr/bin/env python3
"""Makes one size of the benchmark's payload and everything that installs or removes it.

payload.py OUT COUNT SIZE NAME writes into OUT:
  files/         the unzip folder of the kit: COUNT files f00001.dat ... of SIZE bytes each,
                 spread over folders d001, d002 ... of at most FOLDER_FILES files, and for
                 each folder a small marker file d001.txt ... beside them (see kit.ini)
  kit.ini        the setup's configuration: unattended, nothing that needs outside programs,
                 per folder one "copy" line that creates it and one "copy" line per file in
                 [FilesInst], one "delete" line per file in [FilesUnInst]; install folder
                 %AppData%\\<NAME>Kit
  nsis-inst.nsh  per folder a CreateDirectory and a CopyFiles line, for the NSIS installer
  nsis-files.nsh one Delete line per file, for the NSIS uninstaller
The files are written only when they are not there yet with the right size.

Wine looks a name up in a folder at a cost that grows with the folder, so no folder of the
payload, of the unzip folder or of an install folder holds more than FOLDER_FILES files.

The kit's "copy" command creates only the target folder that its second argument names; a
sub-path in its first argument stands under the unzip folder and under that target folder
alike, and its folders must exist. So each folder is made by a line that copies the folder's
marker from the top of the unzip folder into it:
    copy "d001.txt" "%AppData%\\<NAME>Kit\\d001"
and each file then goes in with its sub-path:
    copy "d001\\f00001.dat" "%AppData%\\<NAME>Kit"
"""
import glob
import os
import random
import sys

FOLDER_FILES = 1000


def folder_of(i):
    """The folder of file number i (from 1)."""
    return "d%03d" % ((i - 1) // FOLDER_FILES + 1)


def file_of(i):
    return "f%05d.dat" % i


def folders(count):
    return sorted({folder_of(i) for i in range(1, count + 1)})


def write_if_changed(path, data):
    if os.path.exists(path) and os.path.getsize(path) == len(data):
        with open(path, "rb") as existing:
            if existing.read() == data:
                return
    with open(path, "wb") as out:
        out.write(data)


def write_files(root, count, size):
    os.makedirs(root, exist_ok=True)
    # A flat layout of an earlier version of this script must not be copied along.
    for stale in glob.glob(os.path.join(root, "*.dat")):
        os.remove(stale)
    rng = random.Random(size * 100003 + count)
    block = rng.randbytes(size)
    for folder in folders(count):
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        write_if_changed(os.path.join(root, folder + ".txt"),
                         ("Marker of the benchmark folder %s.\r\n" % folder).encode("ascii"))
    for i in range(1, count + 1):
        path = os.path.join(root, folder_of(i), file_of(i))
        if os.path.exists(path) and os.path.getsize(path) == size:
            continue
        # Each file differs from the others in its first bytes.
        with open(path, "wb") as out:
            out.write(i.to_bytes(8, "little") + block[8:])


def kit_ini(count, folder_name, display_name):
    lines = [
        "; Benchmark kit: unattended, without Word, .NET, RegAsm, regsvr32 or the ODBC driver.",
        "[Install]",
        "FolderName=" + folder_name,
        "DisplayName=" + display_name,
        "MinDotNetVer=0",
        "MinWordVer=0",
        "MaxWordVer=0",
        "",
        "[SQLite]",
        "SQLiteODBCDriver=0",
        "",
        "[Options]",
        "UnInstall=1",
        "AddToStart=1",
        "mscomctl=0",
        "iGridNetControl=0",
        "iGridWinControl=0",
        "CloseWord=0",
        "Visible=0",
        "MinimizeAll=0",
        "",
        "[FilesInst]",
    ]
    target = "%AppData%\\" + folder_name
    key = 0
    for i in range(1, count + 1):
        folder = folder_of(i)
        if i == 1 or folder != folder_of(i - 1):
            key += 1
            lines.append('%d=copy "%s.txt" "%s\\%s"' % (key, folder, target, folder))
        key += 1
        lines.append('%d=copy "%s\\%s" "%s"' % (key, folder, file_of(i), target))
    lines += ["", "[FilesUnInst]"]
    key = 0
    for i in range(1, count + 1):
        key += 1
        lines.append('%d=delete "%s\\%s\\%s"' % (key, target, folder_of(i), file_of(i)))
    for folder in folders(count):
        key += 1
        lines.append('%d=delete "%s\\%s\\%s.txt"' % (key, target, folder, folder))
    return "\r\n".join(lines) + "\r\n"


def nsis_copies(count):
    return "".join('  CreateDirectory "$INSTDIR\\%s"\n  CopyFiles /SILENT "${PAYLOAD}\\%s\\*.dat" "$INSTDIR\\%s"\n'
                   % (folder, folder, folder) for folder in folders(count))


def nsis_deletes(count):
    return "".join('  Delete "$INSTDIR\\%s\\%s"\n' % (folder_of(i), file_of(i)) for i in range(1, count + 1))


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    out, count, size, name = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    write_files(os.path.join(out, "files"), count, size)
    with open(os.path.join(out, "kit.ini"), "w", newline="") as ini:
        ini.write(kit_ini(count, name + "Kit", "Veridane bench " + name))
    with open(os.path.join(out, "nsis-inst.nsh"), "w") as nsh:
        nsh.write(nsis_copies(count))
    with open(os.path.join(out, "nsis-files.nsh"), "w") as nsh:
        nsh.write(nsis_deletes(count))


if __name__ == "__main__":
    main()
