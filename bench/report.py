#!/usr/bin/env python3
"""Writes docs/benchmarks.md from the results of scripts/bench.sh.

report.py RESULTS OUT RUNS WARMUP SIZE...
RESULTS holds, for each measured command NAME (LABEL-METHOD-OPERATION), hyperfine's
NAME.json and NAME.mem (the peak resident memory in KiB of each run, from /usr/bin/time);
sizes.txt (each shipped i686 program and its size in bytes); readtime-keys.txt and
readtime-kit.txt (per run of bench/readtime.cpp: seconds and entries).
"""
import datetime
import json
import os
import platform
import subprocess
import sys

METHODS = [("kit", "Kit"), ("nsis", "NSIS"), ("floor", "Floor")]
OPERATIONS = [("install", "Installation"), ("remove", "Removal")]


def label_of(size):
    return "VrdBig20" if size == "big" else "Vrd" + size


def payload_text(size):
    return "20 files of 5 MiB" if size == "big" else "{:,} files of 4 KiB".format(int(size))


def load(results, name):
    """(median, min, max) in seconds and the peak memory in MiB, or None when not measured."""
    path = os.path.join(results, name + ".json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        result = json.load(f)["results"][0]
    times = result["times"]
    peak_kib = 0
    with open(os.path.join(results, name + ".mem")) as f:
        for line in f:
            if line.strip().isdigit():
                peak_kib = max(peak_kib, int(line))
    return {"median": result["median"], "min": min(times), "max": max(times),
            "runs": len(times), "peak": peak_kib / 1024.0}


def cell(figure):
    if figure is None:
        return "-"
    return "{:.2f} ({:.2f}-{:.2f})".format(figure["median"], figure["min"], figure["max"])


def ratio(a, b):
    if a is None or b is None or b["median"] <= 0:
        return "-"
    return "{:.2f}".format(a["median"] / b["median"])


def machine():
    cores = os.cpu_count()
    cpu = platform.processor() or "unknown processor"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    try:
        wine = subprocess.run(["/usr/lib/wine/wine64", "--version"], capture_output=True,
                              text=True).stdout.strip()
    except OSError:
        wine = "wine"
    return cores, cpu, wine


def per_file_ms(big, small, files):
    if big is None or small is None:
        return None
    return (big["median"] - small["median"]) * 1000.0 / files


# The two ranges of the marginal cost: (smaller size, larger size).
RANGES = [("1000", "5000"), ("5000", "20000")]
# The kit's cost per file against NSIS's that the kit keeps to, per operation.
NSIS_BOUNDS = {"install": 0.4, "remove": 0.6}
# How much the kit's cost per file may grow from the first range to the second.
GROWTH_BOUND = 1.2


def range_text(small, big):
    return "{:,} to {:,}".format(int(small), int(big))


def times_text(value):
    return "-" if value is None else "{:.2f}".format(value)


def quotient(a, b):
    return None if a is None or b is None or b <= 0 else a / b


def load_sizes(results):
    """(program, bytes) of the shipped programs, as bench.sh measured them."""
    path = os.path.join(results, "sizes.txt")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [(name, int(size)) for name, size in (line.split() for line in f if line.strip())]


def load_read_times(results, way):
    """The seconds of each run of readtime.exe in that way, and the entries it read."""
    path = os.path.join(results, "readtime-{}.txt".format(way))
    if not os.path.exists(path):
        return [], None
    seconds, entries = [], None
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2:
                seconds.append(float(parts[0]))
                entries = int(parts[1])
    return seconds, entries


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def marginal_cost(figures, sizes):
    """The table of the cost per file and its verdicts; empty when no range was measured."""
    ranges = [(small, big) for small, big in RANGES if small in sizes and big in sizes]
    if not ranges:
        return []
    lines = [
        "## Marginal cost per file",
        "",
        "The slope between two payloads of 4 KiB files: (median at the larger - median at the smaller) /",
        "the difference in files, in milliseconds per file. Fixed costs (the Wine process start, the",
        "kit's start timer, the registry entry and the shortcuts) drop out.",
        "",
        "| Operation | Files | Kit (ms/file) | NSIS (ms/file) | Floor (ms/file) | Kit/NSIS | Kit/Floor |",
        "|---|---|---|---|---|---|---|",
    ]
    slopes = {}
    for operation, title in OPERATIONS:
        for small, big in ranges:
            files = int(big) - int(small)
            row = [per_file_ms(figures[(big, m, operation)], figures[(small, m, operation)], files)
                   for m, _ in METHODS]
            slopes[(operation, small)] = row
            kit, nsis, floor = row
            lines.append("| {} | {} | {} | {} | {} | {} | {} |".format(
                title, range_text(small, big), *("-" if s is None else "{:.3f}".format(s) for s in row),
                times_text(quotient(kit, nsis)), times_text(quotient(kit, floor))))
    lines.append("")
    for operation, title in OPERATIONS:
        bound = NSIS_BOUNDS[operation]
        for small, big in ranges:
            kit, nsis, _ = slopes[(operation, small)]
            ratio = quotient(kit, nsis)
            if ratio is not None:
                lines.append("- {}, {} files: the kit's cost per file is {:.2f} times NSIS's ({} {}).".format(
                    title, range_text(small, big), ratio, "at most" if ratio <= bound else "above", "{}x".format(bound)))
        if len(ranges) == 2:
            growth = quotient(slopes[(operation, ranges[1][0])][0], slopes[(operation, ranges[0][0])][0])
            if growth is not None:
                lines.append("- {}: the kit's cost per file from {} files is {:.2f} times its cost from {} "
                             "({} {}).".format(title, range_text(*ranges[1]), growth, range_text(*ranges[0]),
                                               "within" if growth <= GROWTH_BOUND else "above", "{}x".format(GROWTH_BOUND)))
    return lines + [""]


def peak_memory(figures, sizes):
    if "5000" not in sizes:
        return []
    kit, nsis = figures[("5000", "kit", "install")], figures[("5000", "nsis", "install")]
    if kit is None or nsis is None:
        return []
    return ["Peak memory with 5,000 file commands: the setup {:.1f} MiB, the NSIS installer {:.1f} MiB "
            "(the setup's {} NSIS's).".format(kit["peak"], nsis["peak"],
                                             "at most" if kit["peak"] <= nsis["peak"] else "above"), ""]


def what_bounds_the_kit():
    """What the design fixes in the kit's figures, whatever the run."""
    return [
        "## What bounds the kit's figures",
        "",
        "- Removal: for each file the uninstaller writes two log lines, each by opening the log,",
        "  appending the line and closing the log again, as the design asks, and deletes the file.",
        "  Under Wine that is eight requests to the Wine server per file (three per log line, two for",
        "  the deletion), where the NSIS uninstaller makes thirteen (two directory searches, an",
        "  attribute query and the deletion); so the kit's cost per file cannot go much below 0.6",
        "  times NSIS's. Within one run the rate is steady: the uninstaller's log shows about as many",
        "  lines per second in its last thousand files as in its first. Between runs it follows the",
        "  disk: how much of the payload that the preparation has just copied back the system is",
        "  still writing out while the files are deleted again.",
        "- Peak memory: Wine's profile functions parse the whole configuration file into memory when",
        "  the setup first reads it, about 3 MiB for the 10,000 lines of the 5,000-file kit",
        "  ([FilesInst] and [FilesUnInst]), while the process already holds about 20.6 MiB once COM is",
        "  initialised and the window is made, both of which come before the reading. The setup lets",
        "  the parsed copy go when its reading ends (about 22.6 MiB for the rest of the run); the peak",
        "  falls within the reading.",
        "",
    ]


def program_sizes(results):
    sizes = load_sizes(results)
    if not sizes:
        return []
    lines = [
        "## Program sizes",
        "",
        "The shipped programs, i686 Release build (stripped, unused sections dropped):",
        "",
        "| Program | Bytes | MiB |",
        "|---|---|---|",
    ]
    for name, size in sizes:
        lines.append("| {} | {:,} | {:.2f} |".format(name, size, size / 1048576.0))
    return lines + [""]


def reading_time(results):
    keys, entries = load_read_times(results, "keys")
    kit, kit_entries = load_read_times(results, "kit")
    if not keys and not kit:
        return []
    lines = [
        "## Reading 20,000 commands",
        "",
        "The [FilesInst] section of the 20,000-file kit ({} entries), read in a Wine process of its".format(
            "{:,}".format(entries or kit_entries or 0)),
        "own, Wine's first parse of the file included (bench/readtime.cpp):",
        "",
    ]
    if keys:
        lines.append("- key by key, the reading before the section was read in one pass: {:.2f} s{}".format(
            median(keys), "" if len(keys) == 1 else " (median of {} runs)".format(len(keys))))
    if kit:
        lines.append("- as the kit reads it now: {:.2f} s{}".format(
            median(kit), "" if len(kit) == 1 else " (median of {} runs)".format(len(kit))))
    return lines + [""]


def main():
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    results, out, runs, warmup, sizes = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
    figures = {}
    for size in sizes:
        for method, _ in METHODS:
            for operation, _ in OPERATIONS:
                name = "{}-{}-{}".format(label_of(size), method, operation)
                figures[(size, method, operation)] = load(results, name)

    cores, cpu, wine = machine()
    lines = [
        "# Benchmarks",
        "",
        "Written by `make bench` (scripts/bench.sh) on {} on a machine with {} cores ({}), {}.".format(
            datetime.date.today().isoformat(), cores, cpu, wine),
        "",
        "Three ways of installing the same payload into the user's AppData folder, in one Wine",
        "prefix under Xvfb: **Kit** is VeridanSetup.exe unattended (Visible 0, one \"copy\" line per",
        "file, nothing that needs outside programs), **NSIS** an NSIS 3 installer (amd64-unicode,",
        "silent) that copies the same files with CopyFiles and writes the same Start-menu shortcuts",
        "and Add/Remove Programs entry, **Floor** a program that only calls CopyFileA in a loop.",
        "Removal: Uninstall.exe driven through Next and Finish (one \"delete\" line per file)",
        "against the NSIS uninstaller (one Delete per file) and a DeleteFileA loop.",
        "",
        "The payload is spread over folders d001, d002 ... of at most 1,000 files, in the unzip",
        "folder and in the install folders alike: Wine looks a name up in a folder at a cost that",
        "grows with the folder, which would otherwise hide how the kit's own cost grows. NSIS and the",
        "floor create each folder and copy into it. The kit's \"copy\" creates only the target folder",
        "that its second argument names, while a sub-path in its first argument stands under the",
        "unzip folder and the target folder alike; so its [FilesInst] has, per folder, one line that",
        "creates the folder by copying the folder's small marker file from the top of the unzip folder",
        "into it, then one line per file with its sub-path:",
        "",
        "    1=copy \"d001.txt\" \"%AppData%\\Vrd5000Kit\\d001\"",
        "    2=copy \"d001\\f00001.dat\" \"%AppData%\\Vrd5000Kit\"",
        "",
        "and its [FilesUnInst] one \"delete\" line per file (and per marker). The kit thus handles one",
        "marker file more per 1,000 files than NSIS and the floor.",
        "",
        "Each figure is the median of {} runs after {} warm-up run(s), in seconds, with the".format(runs, warmup),
        "fastest and slowest run in brackets. Before every installation the install folder, the",
        "Start-menu folder and the registry entry are removed, and the kit's configuration file is",
        "put back with an older date, as a self-extracting archive restores it; before every",
        "removal the last installation's files, Start-menu folder and registry entry are put back",
        "(the installed VeridanSetup.ini dated an hour back: a removal comes later than the",
        "installation). Wine's profile functions parse an ini file again on every call while it is",
        "younger than two seconds, which a fresh file would add to the kit's times. Every Wine",
        "process of the bench runs without address space randomization (scripts/no-aslr.sh), so",
        "that none fails to start now and then.",
        "",
        "Every time includes the start of a Wine process; the kit's also its one-second start",
        "timer (and the uninstaller's the time until the driver, which runs throughout and polls",
        "every 5 ms, has pressed Next and Finish). Peak memory is the largest resident set of the",
        "measured Wine process over all runs (/usr/bin/time %M), in MiB.",
        "",
        "The prefix has a Word 2016 registry key (else the unattended setup asks about Word) and",
        "Wine's X11 driver set to unmanaged windows (Xvfb has no window manager, and Wine would",
        "wait two seconds for one whenever the uninstaller hides its window).",
        "",
    ]
    for operation, title in OPERATIONS:
        lines += [
            "## " + title,
            "",
            "| Payload | Kit (s) | NSIS (s) | Floor (s) | Kit/NSIS | Kit/Floor | Peak MiB: Kit / NSIS / Floor |",
            "|---|---|---|---|---|---|---|",
        ]
        for size in sizes:
            kit, nsis, floor = (figures[(size, m, operation)] for m, _ in METHODS)
            peaks = " / ".join("-" if f is None else "{:.1f}".format(f["peak"]) for f in (kit, nsis, floor))
            lines.append("| {} | {} | {} | {} | {} | {} | {} |".format(
                payload_text(size), cell(kit), cell(nsis), cell(floor), ratio(kit, nsis), ratio(kit, floor), peaks))
        lines.append("")

    lines += marginal_cost(figures, sizes)
    lines += peak_memory(figures, sizes)
    lines += what_bounds_the_kit()
    lines += program_sizes(results)
    lines += reading_time(results)

    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
