#!/usr/bin/env python3
"""Runs every measurement of the benchmark under Wine and prints one table.

Called by bench/run.sh once the programs are built and the Wine prefix is up
(WINEPREFIX, DISPLAY and the rest in the environment). Each figure is the
median of several repetitions, with min and max; the tool and the
alternatives take turns within each repetition, so that a load that comes and
goes touches them alike.
"""

import argparse
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")
PROBE_MARK = "pnsprobe"  # on every probe's command line, to find it in /proc

# The alternatives, in the order of the table's columns.
TOOL, FLOOR, CMD, POLL = "pnscript", "floor", "cmd", "poll"
NAMES = {
    TOOL: "pnscript",
    FLOOR: "floor (block)",
    CMD: "cmd /c start /wait",
    POLL: "literal poll",
}


def winpath(path):
    """The drive-Z path under which Wine shows a Linux path."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def median_min_max(values):
    return statistics.median(values), min(values), max(values)


# --- /proc ---------------------------------------------------------------

def read(path, mode="r"):
    try:
        with open(path, mode) as f:
            return f.read()
    except OSError:
        return None


def prefix_pids(prefix):
    """Linux pids of the processes that run in our Wine prefix."""
    want = b"WINEPREFIX=" + os.fsencode(prefix)
    pids = set()
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        env = read(f"/proc/{name}/environ", "rb")
        if env and want in env.split(b"\0"):
            pids.add(int(name))
    return pids


def cmdline(pid):
    raw = read(f"/proc/{pid}/cmdline", "rb")
    return raw.replace(b"\0", b" ").decode("latin-1") if raw else ""


def cpu_ticks(pid):
    """utime + stime of a process, in clock ticks; None once it is gone."""
    stat = read(f"/proc/{pid}/stat")
    if not stat:
        return None
    fields = stat[stat.rindex(")") + 2:].split()
    return int(fields[11]) + int(fields[12])


def server_pid(prefix):
    for pid in prefix_pids(prefix):
        if (read(f"/proc/{pid}/comm") or "").startswith("wineserver"):
            return pid
    # A server started elsewhere may lack the variable: its folder tells.
    st = os.stat(prefix)
    tail = "server-%x-%x" % (st.st_dev, st.st_ino)
    for name in os.listdir("/proc"):
        if name.isdigit() and (read(f"/proc/{name}/comm") or "").startswith("wineserver"):
            try:
                if os.readlink(f"/proc/{name}/cwd").endswith("/" + tail):
                    return int(name)
            except OSError:
                pass
    sys.exit("bench: no wineserver runs for " + prefix)


def is_probe(pid):
    # start.exe (cmd's start) carries the probe's command line in its own.
    line = cmdline(pid).lower()
    return PROBE_MARK in line and "start.exe" not in line


# --- running programs -----------------------------------------------------

class Run:
    """One program under Wine: wall time, and the rusage of its own process
    (the Linux process that `wine` becomes), peak memory among it."""

    def __init__(self, argv, env=None, stdout=None, stderr=False):
        """stdout: a file to which the program's output goes (its standard
        error too, with stderr=True)."""
        self.argv = argv
        out = open(stdout, "wb") if stdout else subprocess.DEVNULL
        self.start = time.perf_counter()
        self.proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out,
                                     stderr=out if stdout and stderr else subprocess.DEVNULL,
                                     env=env)
        if stdout:
            out.close()
        self.pid = self.proc.pid
        self.wall = None
        self.rusage = None
        self.code = None

    def wait(self, timeout=300):
        deadline = time.monotonic() + timeout
        while True:
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                self.proc.kill()
                raise RuntimeError(f"timed out: {self.argv}")
            time.sleep(0.0005)
        self.wall = time.perf_counter() - self.start
        self.rusage = usage
        self.code = os.waitstatus_to_exitcode(status)
        self.proc.returncode = self.code  # so Popen does not reap it again
        if self.code != 0:
            raise RuntimeError(f"exit code {self.code}: {' '.join(self.argv)}")
        return self


class Bench:
    def __init__(self, args):
        self.root = args.root
        self.out = args.out
        self.reps = args.reps
        self.prefix = os.environ["WINEPREFIX"]
        self.work = os.path.join(self.out, "work")
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.tool = os.path.join(self.out, "win64", "pnscript.exe")
        tools = os.path.join(self.out, "tools")
        self.probe = os.path.join(tools, "probe.exe")
        self.floor = os.path.join(tools, "floor.exe")
        self.poll = os.path.join(tools, "poll.exe")
        self.editdrive = os.path.join(tools, "editdrive.exe")
        self.editfloor = os.path.join(tools, "editfloor.exe")
        self.log = os.path.join(self.work, "probe.log")
        self.env = dict(os.environ, PNS_PROBE_LOG=winpath(self.log))
        self.server = server_pid(self.prefix)
        self.qpf = int(subprocess.run(["wine", os.path.join(tools, "qpf.exe")], check=True,
                                      capture_output=True, text=True).stdout.split()[0])
        self.rows = []    # (label, unit, {alt: (median, min, max)}, goal text)
        self.checks = []  # (goal, figures, met)
        self.notes = []   # repetitions run again, and why

    def note(self, text):
        self.notes.append(text)
        print(f"bench: {text}", file=sys.stderr)

    # The same sequence for every alternative: a script for the tool (which
    # the floor and the poll read too) and a batch file for cmd.
    def scripts(self, name, sleeps):
        probe = winpath(self.probe)
        pns = os.path.join(self.work, name + ".pns")
        bat = os.path.join(self.work, name + ".bat")
        # Each probe carries its line's number, so that a line missing from
        # the log names the start that left none.
        with open(pns, "w", newline="") as f:
            for i, ms in enumerate(sleeps, 1):
                extra = f" --sleep={ms}" if ms else ""
                f.write(f'RunWait "{probe}" {PROBE_MARK}={i}{extra}\r\n')
        with open(bat, "w", newline="") as f:
            f.write("@echo off\r\n")
            for i, ms in enumerate(sleeps, 1):
                extra = f" --sleep={ms}" if ms else ""
                f.write(f'start /wait "" "{probe}" {PROBE_MARK}={i}{extra}\r\n')
        return pns, bat

    def argv(self, alt, pns, bat):
        return {
            TOOL: ["wine", self.tool, winpath(pns)],
            FLOOR: ["wine", self.floor, winpath(pns)],
            POLL: ["wine", self.poll, winpath(pns)],
            CMD: ["wine", "cmd", "/c", winpath(bat)],
        }[alt]

    def ensure_desktop(self):
        """A desktop process, as Windows always has one. Without it the first
        window of each run starts one and waits for it (seconds here)."""
        for pid in prefix_pids(self.prefix):
            if "explorer.exe /desktop" in cmdline(pid):
                return
        subprocess.Popen(["setsid", "wine", "explorer.exe", "/desktop"], stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env)
        for _ in range(200):
            time.sleep(0.05)
            if any("explorer.exe /desktop" in cmdline(p) for p in prefix_pids(self.prefix)):
                time.sleep(0.5)
                return
        sys.exit("bench: the Wine desktop does not start")

    def rounds(self, alts, fn, reps=None):
        """fn(alt) for each repetition and alternative, the order turned each
        round; returns {alt: [results]}."""
        results = {a: [] for a in alts}
        for rep in range(reps or self.reps):
            self.ensure_desktop()
            order = alts[rep % len(alts):] + alts[:rep % len(alts)]
            for alt in order:
                results[alt].append(fn(alt))
        return results

    def probe_log(self):
        """The probes' (start, end) stamps in the log's order, and the line
        numbers of the script that logged a whole line."""
        entries, numbers = [], set()
        with open(self.log, errors="replace") as f:
            for line in f:
                fields = line.split()
                try:
                    entries.append((int(fields[0]), int(fields[1])))
                except (IndexError, ValueError):
                    continue  # torn: not one probe's whole line
                mark = re.search(PROBE_MARK + r"=(\d+)", line)
                if mark:
                    numbers.add(int(mark.group(1)))
        return entries, numbers

    def ms(self, ticks):
        return 1000.0 * ticks / self.qpf

    def add(self, label, unit, results, goal=""):
        self.rows.append((label, unit, {a: median_min_max(v) for a, v in results.items()}, goal))
        return {a: statistics.median(v) for a, v in results.items()}

    def check(self, goal, figures, met):
        self.checks.append((goal, figures, met))

    # --- 1. cost of waiting ------------------------------------------------

    def measure_wait(self):
        pns, bat = self.scripts("wait", [5000])
        alts = [TOOL, FLOOR, CMD, POLL]
        server = {a: [] for a in alts}

        def one(alt):
            before = prefix_pids(self.prefix)
            run = Run(self.argv(alt, pns, bat), self.env)
            probe = None
            while probe is None:
                for pid in prefix_pids(self.prefix) - before:
                    if is_probe(pid):
                        probe = pid
                if time.perf_counter() - run.start > 30:
                    raise RuntimeError("the probe never started")
                time.sleep(0.002)
            seen = time.perf_counter()

            def sample():
                waiters = prefix_pids(self.prefix) - before - {probe}
                ticks = {p: cpu_ticks(p) for p in waiters}
                return time.perf_counter(), {p: t for p, t in ticks.items() if t is not None}, \
                    cpu_ticks(self.server)

            # The window lies well inside the probe's 5 s sleep: the start
            # and the hand-over afterwards are other rows.
            time.sleep(max(0.0, seen + 0.3 - time.perf_counter()))
            t1, w1, s1 = sample()
            time.sleep(max(0.0, seen + 4.6 - time.perf_counter()))
            t2, w2, s2 = sample()
            if cpu_ticks(probe) is None:
                raise RuntimeError("the probe ended before the window did")
            run.wait()
            waiter = sum(t - w1.get(p, 0) for p, t in w2.items())
            wall = t2 - t1
            server[alt].append(100.0 * (s2 - s1) / CLK_TCK / wall)
            return 100.0 * (waiter + s2 - s1) / CLK_TCK / wall

        res = self.rounds(alts, one)
        m = self.add("CPU while a RunWait program sleeps 5 s: waiter + wineserver", "% of wall", res,
                     "< 1 %, <= cmd")
        self.add("... of which the wineserver", "% of wall", server)
        # Ticks are 1/CLK_TCK s: "no more than cmd" within one tick over the window.
        tick_pct = 100.0 / CLK_TCK / 4.3
        self.check("waiting costs under 1 % of the wall time", f"{m[TOOL]:.2f} %", m[TOOL] < 1.0)
        self.check("waiting costs no more than cmd /c start /wait",
                   f"{m[TOOL]:.2f} % vs {m[CMD]:.2f} %", m[TOOL] <= m[CMD] + tick_pct)

    # --- 2 and 3. hand-over, and a long script of short programs --------------

    def measure_long(self):
        """200 RunWait lines of a probe that exits at once. The total is the
        launch-to-exit time; the hand-over is read off the same runs from the
        probe's log, over the first 100 hand-overs, so one set of runs serves
        both rows."""
        pns, bat = self.scripts("long", [0] * 200)
        alts = [TOOL, FLOOR, CMD, POLL]
        handover = {a: [] for a in alts}

        def one(alt):
            # A run that logs fewer than 200 lines lost a probe: Wine ended
            # one before it wrote (the runners do not look at the probes'
            # exit codes), or cmd's start failed, which cmd passes over. The
            # repetition is run again and said below the table; only one
            # that comes back short three times ends the benchmark.
            output = os.path.join(self.work, "long-output.txt")
            for attempt in range(1, 4):
                open(self.log, "w").close()
                # What the runner printed (cmd's start says there why a start
                # failed) goes with the note.
                run = Run(self.argv(alt, pns, bat), self.env, stdout=output, stderr=True).wait()
                entries, numbers = self.probe_log()
                if len(entries) == 200:
                    break
                missing = sorted(set(range(1, 201)) - numbers)
                printed = " ".join((read(output, "rb") or b"").decode("cp932", "replace").split())[:300]
                self.note(f"{NAMES[alt]}, 200 RunWait lines, attempt {attempt}: "
                          f"{len(entries)} probe lines, not 200; no line from the probe of "
                          f"script line {', '.join(map(str, missing)) or '?'}; the runner printed "
                          f"{printed or 'nothing'}" + ("; run again" if attempt < 3 else ""))
            else:
                raise RuntimeError(f"{alt}: {len(entries)} probe lines, not 200, three times")
            gaps = [self.ms(b[0] - a[1]) for a, b in zip(entries[:101], entries[1:101])]
            handover[alt].append(statistics.median(gaps))
            return run.wall

        res = self.rounds(alts, one)
        m = self.add("Hand-over: end of one RunWait program to start of the next (median of 100)",
                     "ms", handover, "<= 1.2x floor, < cmd")
        self.check("hand-over within 1.2x of the floor",
                   f"{m[TOOL]:.1f} ms vs {m[FLOOR]:.1f} ms = {m[TOOL] / m[FLOOR]:.2f}x",
                   m[TOOL] <= 1.2 * m[FLOOR])
        self.check("hand-over below cmd's", f"{m[TOOL]:.1f} ms vs {m[CMD]:.1f} ms", m[TOOL] < m[CMD])
        m = self.add("200 RunWait lines of a probe that exits at once: launch to exit", "s", res,
                     "<= 1.1x floor, < cmd")
        self.check("200 short programs within 1.1x of the floor",
                   f"{m[TOOL]:.2f} s vs {m[FLOOR]:.2f} s = {m[TOOL] / m[FLOOR]:.2f}x",
                   m[TOOL] <= 1.1 * m[FLOOR])
        self.check("200 short programs faster than cmd", f"{m[TOOL]:.2f} s vs {m[CMD]:.2f} s",
                   m[TOOL] < m[CMD])

    # --- 4. start-up -----------------------------------------------------------

    def measure_startup(self):
        pns, bat = self.scripts("empty", [])
        alts = [TOOL, FLOOR, CMD]
        for alt in alts:  # untimed: the first run of each loads its files
            Run(self.argv(alt, pns, bat), self.env).wait()
        # Short runs: many more repetitions, for a steadier median.
        res = self.rounds(alts, lambda alt: Run(self.argv(alt, pns, bat), self.env).wait().wall,
                          reps=5 * self.reps)
        m = self.add("Start-up: an empty script (cmd: an empty batch file), launch to exit", "s", res,
                     "<= cmd")
        self.startup = m[TOOL]
        self.check("start-up no slower than cmd /c", f"{m[TOOL]:.3f} s vs {m[CMD]:.3f} s",
                   m[TOOL] <= m[CMD])

    # --- 5. scale of the reader ------------------------------------------------

    def measure_reader(self):
        def comments(name, count):
            path = os.path.join(self.work, name + ".pns")
            with open(path, "w", newline="") as f:
                f.writelines(f"REM nightly backup, comment line {i:07d}\r\n" for i in range(count))
            return path

        files = {
            "empty": comments("r0", 0),
            "100k": comments("r100k", 100_000),
            "1M": comments("r1M", 1_000_000),
        }
        line = os.path.join(self.work, "r1MBline.pns")
        with open(line, "w", newline="") as f:
            f.write("REM " + "x" * (1 << 20))
        files["1MB line"] = line
        names = list(files)
        walls = {n: [] for n in names}
        cpus = {n: [] for n in names}
        peaks = {n: [] for n in names}
        for rep in range(2 * self.reps):
            self.ensure_desktop()
            for n in names[rep % len(names):] + names[:rep % len(names)]:
                run = Run(["wine", self.tool, winpath(files[n])], self.env).wait()
                walls[n].append(run.wall)
                # The tool's own CPU: far less swayed by other load than the
                # wall time, whose noise here is larger than the reader's cost.
                cpus[n].append(run.rusage.ru_utime + run.rusage.ru_stime)
                peaks[n].append(run.rusage.ru_maxrss / 1024.0)  # KiB -> MiB

        wall = {n: statistics.median(v) for n, v in walls.items()}
        peak = {n: statistics.median(v) for n, v in peaks.items()}
        size = {n: os.path.getsize(p) / 1048576.0 for n, p in files.items()}
        for n in names[1:]:
            self.rows.append((f"Reader: {n} ({size[n]:.1f} MiB), launch to exit", "s",
                              {TOOL: median_min_max(walls[n])}, ""))
        cpu = {n: statistics.median(v) for n, v in cpus.items()}
        self.rows.append(("Reader: the empty script, launch to exit", "s",
                          {TOOL: median_min_max(walls["empty"])}, ""))
        for n in names:
            self.rows.append((f"Reader: {n}, CPU of the tool's process", "s",
                              {TOOL: median_min_max(cpus[n])}, ""))
        instructions = self.callgrind(files)
        for n in ("100k", "1M"):
            self.rows.append((f"Reader: {n}, natively under callgrind (the portable reader and "
                              "run loop)", "M instr.", {TOOL: (instructions[n],) * 3}, ""))
        for n in names[1:]:
            above = [p - peak["empty"] for p in peaks[n]]
            self.rows.append((f"Reader: {n}, peak memory above the empty script "
                              f"({peak['empty']:.1f} MiB)", "MiB",
                              {TOOL: median_min_max(above)}, "< 3x file"))
        grow_small = cpu["100k"] - cpu["empty"]
        grow_big = cpu["1M"] - cpu["empty"]
        self.check("10x the lines take at most 12x as long (CPU above the empty script)",
                   f"{grow_big:.3f} s / {grow_small:.3f} s = {grow_big / grow_small:.1f}x; "
                   f"callgrind {instructions['1M'] / instructions['100k']:.1f}x; "
                   f"launch to exit {wall['1M']:.2f} s / {wall['100k']:.2f} s = "
                   f"{wall['1M'] / wall['100k']:.1f}x",
                   grow_big <= 12 * grow_small and instructions["1M"] <= 12 * instructions["100k"])
        self.check("1,000,000 lines in under 1 s (launch to exit)", f"{wall['1M']:.2f} s",
                   wall["1M"] < 1.0)
        for n in names[1:]:
            ratio = (peak[n] - peak["empty"]) / size[n]
            self.check(f"peak memory of {n} under 3x the file above idle",
                       f"{peak[n] - peak['empty']:.1f} MiB for {size[n]:.1f} MiB = {ratio:.2f}x",
                       ratio < 3.0)

    # --- 7. the record (/log) ------------------------------------------------

    def measure_log(self):
        """200 trivial lines (a Run of a program that is not there: two record
        lines each, nothing started) with and without /log, taking turns in
        each repetition; the record in the work folder, on the build's disk,
        each of its lines flushed before the run goes on. Reports the cost per
        record line and the ratio."""
        pns = os.path.join(self.work, "log.pns")
        with open(pns, "w", newline="") as f:
            f.writelines(f'Run "Z:\\pns-bench-nowhere\\missing{i:03d}.exe"\r\n' for i in range(200))
        record = os.path.join(self.work, "night.log")
        plain, logged, per_line = [], [], []
        for rep in range(2 * self.reps):
            self.ensure_desktop()
            pair = {}
            for with_log in ([False, True] if rep % 2 == 0 else [True, False]):
                if with_log and os.path.exists(record):
                    os.remove(record)
                argv = ["wine", self.tool] + (["/log", winpath(record)] if with_log else []) + [winpath(pns)]
                pair[with_log] = Run(argv, self.env).wait().wall
            with open(record, "rb") as f:
                lines = f.read().count(b"\r\n")
            if lines != 402:
                raise RuntimeError(f"/log: {lines} record lines, not 402")
            plain.append(pair[False])
            logged.append(pair[True])
            per_line.append(1000.0 * (pair[True] - pair[False]) / lines)
        self.rows.append(("/log: 200 trivial lines (Run of a missing program), launch to exit, without /log",
                          "s", {TOOL: median_min_max(plain)}, ""))
        self.rows.append(("/log: the same with /log (402 record lines, each flushed to disk)", "s",
                          {TOOL: median_min_max(logged)}, ""))
        self.rows.append(("/log: cost per record line (with minus without, per line)", "ms",
                          {TOOL: median_min_max(per_line)}, "< 5 ms"))
        p, l = statistics.median(plain), statistics.median(logged)
        m = statistics.median(per_line)
        self.check("a record line costs under 5 ms (opened, locked, written, flushed, closed)",
                   f"{m:.2f} ms; {l:.2f} s with /log vs {p:.2f} s without = {l / p:.2f}x", m < 5.0)

    # --- 6. /check ---------------------------------------------------------------

    def measure_check(self):
        """pnscript.exe /check of a million lines, the report to a file as
        "> report.txt" would have it: the reader's million comment lines, and
        a million lines of commands and comments whose report lists 500,000
        commands. Every program named is there, so the check ends with 0."""
        comments = os.path.join(self.work, "r1M.pns")
        with open(comments, "w", newline="") as f:
            f.writelines(f"REM nightly backup, comment line {i:07d}\r\n" for i in range(1_000_000))
        probe = winpath(self.probe)
        kinds = [f'RunWait "{probe}" /all /set={{:07d}}',
                 "REM copy of the nightly set {:07d} to the second disk",
                 "Run notepad.exe C:\\logs\\{:07d}.txt",
                 ""]
        commands = os.path.join(self.work, "c1M.pns")
        with open(commands, "w", newline="") as f:
            f.writelines(kinds[i % 4].format(i) + "\r\n" for i in range(1_000_000))
        files = {"1M comments": (comments, os.path.getsize(comments) / 1048576.0),
                 "1M commands": (commands, os.path.getsize(commands) / 1048576.0)}
        report = os.path.join(self.work, "report.txt")
        walls = {n: [] for n in files}
        for rep in range(2 * self.reps):
            self.ensure_desktop()
            for n in list(files)[rep % 2:] + list(files)[:rep % 2]:
                argv = ["wine", self.tool, "/check", winpath(files[n][0])]
                walls[n].append(Run(argv, self.env, stdout=report).wait().wall)
        for n, (_, size) in files.items():
            self.rows.append((f"/check: {n} ({size:.1f} MiB), launch to exit, report to a file", "s",
                              {TOOL: median_min_max(walls[n])}, "< 2 s"))
        wall = {n: statistics.median(v) for n, v in walls.items()}
        self.check("/check of 1,000,000 lines in under 2 s (launch to exit)",
                   "; ".join(f"{n} {wall[n]:.2f} s" for n in files),
                   all(w < 2.0 for w in wall.values()))

    def callgrind(self, files):
        """Instructions of the native reader driver, in millions: the same
        count at any load."""
        driver = os.path.join(self.out, "native", "read_lines_driver")
        counts = {}
        for n in ("100k", "1M"):
            out = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                                  driver, files[n]], capture_output=True, text=True, check=True)
            for line in out.stderr.splitlines():
                if "Collected :" in line:
                    counts[n] = int(line.split(":")[-1]) / 1e6
        return counts

    # --- 7. the editor ---------------------------------------------------------

    def measure_editor(self):
        # A script of 1 MiB in ordinary lines, as a user would keep one: one
        # very long line would measure the control's wrapping instead.
        kinds = ['RunWait "C:\\Tools\\backup.exe" /all /set={:05d}',
                 "REM copy of the nightly set {:05d} to the second disk",
                 'Run "C:\\Program Files\\Tools\\notify.exe" done {:05d}',
                 ""]
        text = "".join(kinds[i % 4].format(i) + "\r\n" for i in range(40_000))[:1 << 20]
        text = text.rstrip("\r")  # a cut between CR and LF would change on Open
        source = text.encode("ascii")
        opens, saves = {TOOL: [], FLOOR: []}, {TOOL: [], FLOOR: []}
        for rep in range(self.reps):
            self.ensure_desktop()
            for alt in ([TOOL, FLOOR] if rep % 2 == 0 else [FLOOR, TOOL]):
                path = os.path.join(self.work, f"edit-{alt}-{rep}.pns")
                with open(path, "wb") as f:
                    f.write(source)
                argv = ([self.editdrive, self.tool, winpath(path), str(len(source))] if alt == TOOL
                        else [self.editfloor, winpath(path)])
                out = subprocess.run(["wine"] + argv, env=self.env, stdin=subprocess.DEVNULL,
                                     capture_output=True, text=True, timeout=120)
                if out.returncode != 0:
                    raise RuntimeError(f"{argv[0]}: exit code {out.returncode} {out.stderr.strip()}")
                figures = [float(x) for x in out.stdout.split()]
                with open(path, "rb") as f:
                    if f.read() != source:
                        raise RuntimeError("the saved script differs from the opened one")
                opens[alt].append(figures[-2] / 1000.0)
                saves[alt].append(figures[-1] / 1000.0)
        m_open = self.add("Editor: Open of a 1 MiB script (26,000 lines), OK to the text in the editor "
                          "(floor: WM_SETTEXT into a bare edit control)", "s", opens, "< 0.5 s")
        m_save = self.add("Editor: Save of it, command to the file written "
                          "(floor: WM_GETTEXT and a write)", "s", saves, "< 0.5 s")
        self.check("Open of 1 MiB under 0.5 s",
                   f"{m_open[TOOL]:.3f} s; Wine's edit control alone {m_open[FLOOR]:.3f} s",
                   m_open[TOOL] < 0.5)
        self.check("Save of 1 MiB under 0.5 s", f"{m_save[TOOL]:.3f} s", m_save[TOOL] < 0.5)

    # --- output ------------------------------------------------------------------

    def table(self):
        alts = [TOOL, FLOOR, CMD, POLL]
        lines = ["| Measurement | Unit | " + " | ".join(NAMES[a] for a in alts) + " | Goal |",
                 "|---|---|" + "---:|" * len(alts) + "---|"]
        for label, unit, figures, goal in self.rows:
            cells = []
            for a in alts:
                if a not in figures:
                    cells.append("")
                    continue
                med, lo, hi = figures[a]
                digits = 3 if max(abs(med), abs(hi)) < 10 else 1
                cells.append(f"{med:.{digits}f} ({lo:.{digits}f}–{hi:.{digits}f})")
            lines.append(f"| {label} | {unit} | " + " | ".join(cells) + f" | {goal} |")
        lines.append("")
        lines.append("| Goal | Figures | Met |")
        lines.append("|---|---|---|")
        for goal, figures, met in self.checks:
            lines.append(f"| {goal} | {figures} | {'yes' if met else '**no**'} |")
        if self.notes:
            lines.append("")
            lines.append("Repetitions run again:")
            lines.extend(f"* {n}" for n in self.notes)
        return "\n".join(lines)


def machine():
    model = ""
    for line in (read("/proc/cpuinfo") or "").splitlines():
        if line.startswith("model name"):
            model = line.split(":", 1)[1].strip()
            break
    wine = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
    distro = ""
    for line in (read("/etc/os-release") or "").splitlines():
        if line.startswith("PRETTY_NAME="):
            distro = line.split("=", 1)[1].strip('"')
    return f"{os.cpu_count()} cores ({model}), {distro}, Linux {platform.release()}, {wine}"


def load():
    return " ".join((read("/proc/loadavg") or "").split()[:3])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--reps", type=int, default=int(os.environ.get("PNS_BENCH_REPS", "3")))
    parser.add_argument("--only", default=os.environ.get("PNS_BENCH_ONLY", ""))
    args = parser.parse_args()

    bench = Bench(args)
    # Start-up after the long runs: a prefix just brought up still starts its
    # services for a while, and the first runs of each program pay for that.
    steps = {
        "wait": bench.measure_wait,
        "long": bench.measure_long,
        "startup": bench.measure_startup,
        "reader": bench.measure_reader,
        "check": bench.measure_check,
        "log": bench.measure_log,
        "editor": bench.measure_editor,
    }
    only = [s for s in args.only.split(",") if s]
    for s in only:
        if s not in steps:
            sys.exit(f"bench: unknown measurement {s}; known: {', '.join(steps)}")
    began = time.monotonic()
    load_before = load()
    for name, step in steps.items():
        if only and name not in only:
            continue
        t = time.monotonic()
        step()
        print(f"bench: {name} done in {time.monotonic() - t:.0f} s (load {load()})", file=sys.stderr)
    print(f"Machine: {machine()}.")
    print(f"Load average (1, 5, 15 min) before: {load_before}; after: {load()}. "
          f"Repetitions: {args.reps} (start-up {5 * args.reps}, reader {2 * args.reps}), "
          f"{time.monotonic() - began:.0f} s in all. "
          f"Each cell: median (min–max).")
    print()
    print(bench.table())


if __name__ == "__main__":
    main()
