#!/usr/bin/env python3
"""Makes one size of the benchmark's payload and everything that installs or removes it.

payload.py OUT COUNT SIZE NAME writes into OUT:
  files/         COUNT files f00001.dat ... of SIZE bytes each (the unzip folder of the kit)
  kit.ini        the setup's configuration: unattended, nothing that needs outside programs,
                 one "copy" line per file in [FilesInst], one "delete" line per file in
                 [FilesUnInst]; install folder %AppData%\\<NAME>Kit
  nsis-files.nsh one Delete line per file, for the NSIS uninstaller
The files are written only when they are not there yet with the right size.
"""
import os
import random
import sys


def write_files(folder, count, size):
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(size * 100003 + count)
    block = rng.randbytes(size)
    for i in range(1, count + 1):
        path = os.path.join(folder, "f%05d.dat" % i)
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
    lines += ['%d=copy "f%05d.dat" "%%AppData%%\\%s"' % (i, i, folder_name) for i in range(1, count + 1)]
    lines += ["", "[FilesUnInst]"]
    lines += ['%d=delete "%%AppData%%\\%s\\f%05d.dat"' % (i, folder_name, i) for i in range(1, count + 1)]
    return "\r\n".join(lines) + "\r\n"


def nsis_deletes(count):
    return "".join('  Delete "$INSTDIR\\f%05d.dat"\n' % i for i in range(1, count + 1))


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    out, count, size, name = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    write_files(os.path.join(out, "files"), count, size)
    with open(os.path.join(out, "kit.ini"), "w", newline="") as ini:
        ini.write(kit_ini(count, name + "Kit", "Veridane bench " + name))
    with open(os.path.join(out, "nsis-files.nsh"), "w") as nsh:
        nsh.write(nsis_deletes(count))


if __name__ == "__main__":
    main()
