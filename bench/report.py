#!/usr/bin/env python3
"""Writes docs/benchmarks.md from the results of scripts/bench.sh.

report.py RESULTS OUT RUNS WARMUP SIZE...
RESULTS holds, for each measured command NAME (LABEL-METHOD-OPERATION), hyperfine's
NAME.json and NAME.mem (the peak resident memory in KiB of each run, from /usr/bin/time).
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
        "Each figure is the median of {} runs after {} warm-up run(s), in seconds, with the".format(runs, warmup),
        "fastest and slowest run in brackets. Before every installation the install folder, the",
        "Start-menu folder and the registry entry are removed, and the kit's configuration file is",
        "put back with an older date, as a self-extracting archive restores it; before every",
        "removal the last installation's files, Start-menu folder and registry entry are put back",
        "(the installed VeridanSetup.ini dated an hour back: a removal comes later than the",
        "installation). Wine's profile functions parse an ini file again on every call while it is",
        "younger than two seconds, which a fresh file would add to the kit's times.",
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

    if "1000" in sizes and "5000" in sizes:
        lines += [
            "## Marginal cost per file",
            "",
            "The slope between 1,000 and 5,000 files of 4 KiB: (median at 5,000 - median at 1,000) / 4,000,",
            "in milliseconds per file. Fixed costs (the Wine process start, the kit's start timer, the",
            "registry entry and the shortcuts) drop out.",
            "",
            "| Operation | Kit (ms/file) | NSIS (ms/file) | Floor (ms/file) | Kit/NSIS | Kit/Floor |",
            "|---|---|---|---|---|---|",
        ]
        verdicts = []
        for operation, title in OPERATIONS:
            slopes = [per_file_ms(figures[("5000", m, operation)], figures[("1000", m, operation)], 4000)
                      for m, _ in METHODS]
            text = ["-" if s is None else "{:.3f}".format(s) for s in slopes]
            kit, nsis, floor = slopes

            def slope_ratio(a, b):
                return "-" if a is None or b is None or b <= 0 else "{:.2f}".format(a / b)
            lines.append("| {} | {} | {} | {} | {} | {} |".format(
                title, text[0], text[1], text[2], slope_ratio(kit, nsis), slope_ratio(kit, floor)))
            if None not in slopes:
                verdicts.append("- {}: the kit's cost per file is {} NSIS's, and {} twice the floor's.".format(
                    title, "at most" if kit <= nsis else "above",
                    "within" if kit <= 2 * floor else "more than"))
        lines += [""] + verdicts + [""]
        setup_peak = figures[("5000", "kit", "install")]
        if setup_peak is not None:
            lines += ["Peak memory of the setup with 5,000 file commands: {:.1f} MiB ({} 32 MiB).".format(
                setup_peak["peak"], "under" if setup_peak["peak"] < 32 else "not under"), ""]

    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
