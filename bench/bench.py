#!/usr/bin/env python3
"""Runs every bench figure beside its peer or floor and prints the ratios.

The Modbus, online and start-up figures run the program and all its peers at
the same moment, each against its own simulator, the start order turned by one
from round to round, so every side sees the same load on the machine; the
other figures run the program and its peer back to back, their order
alternating. A figure's ratio is the median of the rounds' ratios. Every
program runs under one locale (C.UTF-8), whatever the machine's. Started by
bench/run.sh, which builds what is measured first.
"""

import argparse
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Bytes the simulator sends for one scan of 547 parameters: four replies of
# 125 registers and one of 47 (address, function, count, data, CRC).
SCAN_REPLY_BYTES = 4 * (5 + 250) + (5 + 94)
SCAN_TRANSACTIONS = 5
# Every program of the bench runs under this locale.
LOCALE = "C.UTF-8"
# Rounds of a figure run again, in all, because a request failed on the loaded
# machine before the figure gives up.
MAX_REPEATED_ROUNDS = 3


def note(text):
    print(text, file=sys.stderr, flush=True)


class Bench:
    def __init__(self, args):
        self.args = args
        self.build = os.path.abspath(args.build)
        self.bin = os.path.join(self.build, "bin")
        self.bench = os.path.join(self.build, "bench")
        self.tmp = tempfile.mkdtemp(prefix="arvex-bench-")
        self.rows = []
        self.display = None
        self.env = dict(os.environ)
        for k in ("ARVEXQX_HOME", "QT_QPA_GENERIC_PLUGINS", "QT_PLUGIN_PATH", "LANGUAGE"):
            self.env.pop(k, None)
        self.env.update(LANG=LOCALE, LC_ALL=LOCALE)

    def path(self, *parts):
        return os.path.join(self.tmp, *parts)

    def exe(self, folder, name):
        p = os.path.join(folder, name)
        return p if os.access(p, os.X_OK) else None

    # ------------------------------------------------------------ helpers

    def program_folder(self, name):
        """A program folder of its own: the factory database and the help."""
        folder = self.path(name)
        os.makedirs(folder, exist_ok=True)
        shutil.copy(os.path.join(self.bin, "QXPIDpre.fil"), os.path.join(folder, "QXPIDpre.fil"))
        help_dir = os.path.join(self.bin, "help")
        if os.path.isdir(help_dir) and not os.path.exists(os.path.join(folder, "help")):
            os.symlink(help_dir, os.path.join(folder, "help"))
        return folder

    def user_env(self, name, program_folder=None):
        """The environment of one program run: its own home and XDG folders."""
        home = self.path("home-" + name)
        env = dict(self.env)
        for sub in ("config", "data", "cache", "runtime"):
            os.makedirs(os.path.join(home, sub), exist_ok=True)
        os.chmod(os.path.join(home, "runtime"), 0o700)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                   XDG_RUNTIME_DIR=os.path.join(home, "runtime"))
        if program_folder:
            env["ARVEXQX_HOME"] = program_folder
        if self.display:
            env["QT_QPA_PLATFORM"] = "xcb"
            env["DISPLAY"] = self.display
        else:
            env["QT_QPA_PLATFORM"] = "offscreen"
        return env

    def write_settings(self, env, port):
        folder = os.path.join(env["XDG_CONFIG_HOME"], "ArvexQX Link")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "ArvexQX Link.ini"), "w") as f:
            f.write("[Options]\n")
            if port:
                f.write("CommPort=%s\n" % port)
            f.write("Timeout=220\nFrameTimeout=60\nShow%20Tips%20at%20Startup=0\n")

    def start_sim(self):
        sim = subprocess.Popen([os.path.join(self.bin, "ArvexQXSim"), "--address", "1"], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
        port = sim.stdout.readline().strip()
        if not port:
            raise RuntimeError("the simulator printed no port")
        return sim, port

    @staticmethod
    def stop(proc):
        if proc.poll() is None:
            proc.kill()
        proc.wait()

    @staticmethod
    def cpu_seconds(pid):
        """CPU time of the process's live threads, in nanosecond resolution."""
        total = 0
        for task in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                    total += int(f.read().split()[0])
            except (FileNotFoundError, ProcessLookupError):
                pass
        return total / 1e9

    @staticmethod
    def written(pid):
        with open("/proc/%d/io" % pid) as f:
            for line in f:
                if line.startswith("wchar:"):
                    return int(line.split()[1])
        return 0

    @staticmethod
    def alternate(ours, peer):
        """A round of both runs, ours first when the round says so."""
        def pair(program_first):
            if program_first:
                x = ours()
                y = peer()
            else:
                y = peer()
                x = ours()
            return x, y
        return pair

    def rounds(self, pair):
        """Runs pair(program_first) for each round, alternating the order."""
        results = []
        for r in range(self.args.rounds):
            results.append(pair(r % 2 == 0))
        return results

    @staticmethod
    def start_order(n, r):
        """The order in which round r starts n sides: turned by one each round."""
        k = r % n
        return list(range(k, n)) + list(range(k))

    def rounds_together(self, run_round, n=None):
        """Runs run_round(r) for n rounds (--rounds by default). A round that
        returns None (a request failed) is run again, MAX_REPEATED_ROUNDS
        times in all at most."""
        results, repeated, r = [], 0, 0
        n = n or self.args.rounds
        while len(results) < n:
            res = run_round(r)
            r += 1
            if res is None:
                repeated += 1
                if repeated > MAX_REPEATED_ROUNDS:
                    raise RuntimeError("requests failed in %d rounds" % repeated)
                note("  a request failed (a loaded machine?): the round runs again")
                continue
            results.append(res)
        return results

    def add(self, figure, ours, peer, unit, target, ratios, detail=""):
        self.rows.append((figure, ours, peer, unit, statistics.median(ratios), target, detail))
        note("  %-66s ratio %.2f (rounds: %s)" % (figure, statistics.median(ratios),
                                                  " ".join("%.2f" % x for x in ratios)))

    def skip(self, figure, why):
        self.rows.append((figure, None, None, "", None, None, why))
        note("  %-66s skipped: %s" % (figure, why))

    # ------------------------------------------------------------ figures

    def modbus_requests(self):
        ours = os.path.join(self.bench, "ArvexQXBenchModbus")
        peers = []
        for name, exe, target, missing in (
                ("Qt Core client", "ArvexQXBenchFloorClient", 1.15, "the Qt floor client is not built"),
                ("libmodbus", "bench_modbus_client", 1.3, "libmodbus is not installed (scripts/deps.sh --bench)")):
            path = self.exe(self.bench, exe)
            if path:
                peers.append((name, path, target))
            else:
                self.skip("CPU per request against the %s" % name, missing)
        if not peers:
            return
        for silence, count in ((60, self.args.requests_slow), (1, self.args.requests_fast)):
            commands = [lambda port: [ours, str(count), "--silence", str(silence), "--port", port, "--raw"]]
            commands += [lambda port, exe=exe: [exe, port, str(silence), str(count)] for _, exe, _ in peers]

            note("CPU per request at %d ms end-of-frame silence, %d requests per case" % (silence, count))
            results = self.rounds_together(lambda r: self.requests_round(commands, r))
            for name, label in (("read1", "1-register read"), ("read125", "125-register read"),
                                ("write123", "123-register write")):
                ours_us = statistics.median(x[0][name] * 1e6 for x in results)
                for i, (peer_name, _, target) in enumerate(peers, 1):
                    self.add("CPU/request, %s, %d ms, vs %s" % (label, silence, peer_name), ours_us,
                             statistics.median(x[i][name] * 1e6 for x in results), "us", target,
                             [x[0][name] / x[i][name] for x in results])

    def requests_round(self, commands, r):
        """Every client at once, each against its own simulator: each one's
        CPU seconds per request by case, or None when a request failed."""
        sims = [self.start_sim() for _ in commands]
        procs = [None] * len(commands)
        try:
            for i in self.start_order(len(commands), r):
                procs[i] = subprocess.Popen(commands[i](sims[i][1]), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                            text=True, env=self.env)
            outs = [p.communicate(timeout=600) for p in procs]
        finally:
            for p in procs:
                if p:
                    self.stop(p)
            for sim, _ in sims:
                self.stop(sim)
        results = []
        for p, (out, err) in zip(procs, outs):
            if p.returncode:
                raise RuntimeError("%s ended with %d: %s" % (p.args[0], p.returncode, err.strip()))
            res = {}
            for line in out.splitlines():
                name, n, wall, cpu, failed = line.split()
                if int(failed):
                    note("  %s: %s of %s requests failed" % (os.path.basename(p.args[0]), failed, n))
                    return None
                res[name] = float(cpu) / int(n)
            results.append(res)
        return results

    def online(self):
        folder = self.program_folder("online")
        window = self.args.window

        # A side starts its program (behind `wrap`, a tool that runs it) and
        # its simulator, and says after how many scans it counts as online.
        def program(wrap=()):
            sim, port = self.start_sim()
            env = self.user_env("online", folder)
            self.write_settings(env, port)
            app = subprocess.Popen(list(wrap) + [os.path.join(self.bin, "ArvexQXComm"), "/ONLINE"], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Online once the scan runs: the connect's own reads come first.
            return app, sim, 20

        def peer(exe, name):
            def start(wrap=()):
                sim, port = self.start_sim()
                p = subprocess.Popen(list(wrap) + [exe, port, "60"], env=self.user_env(name),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                return p, sim, 2
            return start

        sides = [program]
        peers = []
        for name, exe, home, target, missing in (
                ("the Qt GUI floor", "ArvexQXBenchFloorOnline", "floor-online", 1.15, "the Qt floor is not built"),
                ("the bare Qt pattern", "ArvexQXBenchFloorBare", "floor-bare", None, "the bare floor is not built"),
                ("the libmodbus poller", "bench_modbus_poller", "poller", 1.5,
                 "libmodbus is not installed (scripts/deps.sh --bench)")):
            path = self.exe(self.bench, exe)
            if path:
                sides.append(peer(path, home))
                peers.append((name, target))
            else:
                self.skip("CPU online against %s" % name, missing)
        if not peers:
            return

        def sample(pid, sim_pid):
            return self.cpu_seconds(pid), self.written(sim_pid), time.monotonic()

        def run_round(r):
            started = [None] * len(sides)
            try:
                for i in self.start_order(len(sides), r):
                    started[i] = sides[i]()
                self.wait_online(started, 60)
                time.sleep(self.args.settle)
                # One window for every side.
                first = [sample(proc.pid, sim.pid) for proc, sim, _ in started]
                time.sleep(window)
                last = [sample(proc.pid, sim.pid) for proc, sim, _ in started]
                return [((c1 - c0) / (t1 - t0), (w1 - w0) / SCAN_REPLY_BYTES / (t1 - t0))
                        for (c0, w0, t0), (c1, w1, t1) in zip(first, last)]
            finally:
                for s in started:
                    if s:
                        self.stop(s[0])
                        self.stop(s[1])

        if self.args.cpu:
            note("CPU while online with the main window only, %g s windows, every side at once" % window)
            results = self.rounds_together(run_round)
            # CPU at the same rate: each side's CPU per transaction (a scan of all
            # parameters is SCAN_TRANSACTIONS reads).
            per = lambda side: 1e6 * side[0] / side[1] / SCAN_TRANSACTIONS
            ours = statistics.median(per(x[0]) for x in results)
            ours_rate = statistics.median(x[0][1] for x in results)
            for i, (name, target) in enumerate(peers, 1):
                peer_rate = statistics.median(x[i][1] for x in results)
                # The poll cycle: nothing on the wire may differ from the peer's.
                cycle = "scan cycle %+.2f%% against the peer's (%.3f vs %.3f scans/s)" % (
                    100 * (peer_rate / ours_rate - 1), ours_rate, peer_rate)
                self.add("CPU online per transaction, vs %s" % name, ours,
                         statistics.median(per(x[i]) for x in results), "us", target,
                         [per(x[0]) / per(x[i]) for x in results], cycle)
        if self.args.instructions:
            self.online_instructions(sides, peers)

    def wait_online(self, started, seconds):
        """Waits until every side's simulator has sent its scans."""
        deadline = time.monotonic() + seconds
        for proc, sim, scans in started:
            while self.written(sim.pid) < scans * SCAN_REPLY_BYTES:
                if time.monotonic() > deadline or proc.poll() is not None:
                    raise RuntimeError("%s did not go online" % self.program_name(proc))
                time.sleep(0.2)

    @staticmethod
    def program_name(proc):
        """The measured program of a process, not the tool it runs under."""
        return os.path.basename([a for a in proc.args if os.path.isfile(a) and os.access(a, os.X_OK)][-1])

    def online_instructions(self, sides, peers):
        """Instructions per transaction of every side, counted by callgrind
        over one window while all run at once (counts do not depend on the
        machine's load the way CPU time does). Skipped without valgrind."""
        valgrind, control = shutil.which("valgrind"), shutil.which("callgrind_control")
        if not valgrind or not control:
            for name, _ in peers:
                self.skip("instructions online per transaction, vs %s" % name,
                          "valgrind is not installed (scripts/deps.sh --bench)")
            return
        window = 2 * self.args.window
        out = self.path("callgrind")
        os.makedirs(out, exist_ok=True)
        note("instructions while online with the main window only (callgrind), a %g s window, every side at once"
             % window)

        def command(args):
            subprocess.run([control] + args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120,
                           check=True)

        started = []
        try:
            for i, side in enumerate(sides):
                started.append(side([valgrind, "--tool=callgrind", "--callgrind-out-file=%s/side%d.%%p" % (out, i)]))
            # Under callgrind everything is far slower: start-up above all.
            self.wait_online(started, 600)
            time.sleep(self.args.settle)
            # A command reaches the process within its run: the replies sent
            # are taken at the middle of it.
            def at_command(args, proc, sim):
                before = self.written(sim.pid)
                command(args + [str(proc.pid)])
                return (before + self.written(sim.pid)) / 2

            first = [at_command(["-z"], proc, sim) for proc, sim, _ in started]
            time.sleep(window)
            counts = []
            for i, ((proc, sim, _), w0) in enumerate(zip(started, first)):
                transactions = (at_command(["-d"], proc, sim) - w0) / SCAN_REPLY_BYTES * SCAN_TRANSACTIONS
                counts.append(self.dumped_instructions(out, i, proc.pid) / transactions)
        finally:
            for proc, sim, _ in started:
                self.stop(proc)
                self.stop(sim)
        for i, (name, _) in enumerate(peers, 1):
            self.add("instructions online per transaction, vs %s" % name, counts[0], counts[i], "Ir", None,
                     [counts[0] / counts[i]])

    @staticmethod
    def dumped_instructions(folder, side, pid):
        """The instructions of the last dump callgrind wrote for the process."""
        prefix = "side%d.%d." % (side, pid)
        dumps = [f for f in os.listdir(folder) if f.startswith(prefix)]
        if not dumps:
            raise RuntimeError("callgrind wrote no dump for side %d" % side)
        last = max(dumps, key=lambda f: int(f[len(prefix):].split("-")[0]))
        with open(os.path.join(folder, last)) as f:
            for line in f:
                if line.startswith(("totals:", "summary:")):
                    return int(line.split()[1])
        raise RuntimeError("no totals in %s" % last)

    def startup(self):
        probe = os.path.join(self.bench, "plugins", "generic", "libarvexbenchprobe.so")
        if not os.path.exists(probe):
            self.skip("start-up", "the start-up probe is not built")
            return
        folder = self.program_folder("startup")
        sample = self.path("startup-sample.aqx")
        subprocess.run([os.path.join(self.bench, "ArvexQXBenchFile"), "save", sample, "1"],
                       env=self.user_env("startup", folder), check=True, capture_output=True)

        def probed_env(name):
            env = self.user_env(name, folder)
            env["QT_PLUGIN_PATH"] = os.path.join(self.bench, "plugins")
            env["QT_QPA_GENERIC_PLUGINS"] = "arvexbenchprobe"
            return env

        def run_together(commands, r):
            """Every program at once: each one's seconds to its first paint and its CPU seconds."""
            procs, starts = [None] * len(commands), [0.0] * len(commands)
            try:
                for i in self.start_order(len(commands), r):
                    command, name = commands[i]
                    env = probed_env(name)
                    starts[i] = time.monotonic()
                    procs[i] = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                                stderr=subprocess.DEVNULL, text=True)
                outs = [p.communicate(timeout=120)[0] for p in procs]
            finally:
                for p in procs:
                    if p:
                        self.stop(p)
            results = []
            for (command, _), t0, out in zip(commands, starts, outs):
                shown = [line.split() for line in out.splitlines() if line.startswith("shown ")]
                if not shown:
                    raise RuntimeError("%s: no main window shown" % command[0])
                results.append((float(shown[0][1]) - t0, float(shown[0][2])))
            return results

        peers = [([os.path.join(self.bench, "ArvexQXBenchFloorWindow")], "floor-window", "the Qt copy",
                  1.15), ([os.path.join(self.bench, "ArvexQXBenchMinimal")], "minimal", "a bare QMainWindow", 1.3)]
        peers = [p for p in peers if os.access(p[0][0], os.X_OK)]
        for label, arguments in (("no file", []), ("a 547-parameter file", [sample])):
            commands = [([os.path.join(self.bin, "ArvexQXComm")] + arguments, "startup")]
            commands += [(command, name) for command, name, _, _ in peers]
            # The first runs make the settings and caches a user already has.
            for command, name in commands:
                run_together([(command, name)], 0)
            self.write_settings(self.user_env("startup", folder), None)

            note("Start-up to the first paint, %s (%s), every side at once" % (
                label, "xcb on Xvfb" if self.display else "offscreen"))
            results = self.rounds_together(lambda r: run_together(commands, r), self.args.rounds * 2)
            for i, (_, _, peer_name, target) in enumerate(peers, 1):
                self.add("start-up to first paint, %s, vs %s" % (label, peer_name),
                         statistics.median(1000 * x[0][0] for x in results),
                         statistics.median(1000 * x[i][0] for x in results), "ms", target,
                         [x[0][0] / x[i][0] for x in results],
                         "CPU ratio %.2f" % statistics.median(x[0][1] / x[i][1] for x in results))

    def rounds_n(self, pair, n):
        return [pair(r % 2 == 0) for r in range(n)]

    def files(self):
        peer = self.exe(self.bench, "bench_sqlite_file")
        ours = os.path.join(self.bench, "ArvexQXBenchFile")
        if not peer:
            self.skip("parameter file load/save", "the SQLite C library is not installed (scripts/deps.sh)")
            return
        folder = self.program_folder("files")
        env = self.user_env("files", folder)
        data = self.path("files-data")
        os.makedirs(data, exist_ok=True)
        sample = os.path.join(data, "sample.aqx")
        subprocess.run([ours, "save", sample, "1"], env=env, check=True, capture_output=True)

        def run(command):
            out = subprocess.run(command, env=env, capture_output=True, text=True, check=True).stdout
            op, n, wall, cpu = out.split()
            return float(wall) / int(n), float(cpu) / int(n)

        for op, n, target in (("load", self.args.loads, 2.0), ("save", self.args.saves, 1.3)):
            target_file = sample if op == "load" else os.path.join(data, "saved.aqx")
            a = lambda: run([ours, op, target_file, str(n)])
            b = lambda: run([peer, op, target_file if op == "load" else os.path.join(data, "peer.aqx"), str(n)])

            pair = self.alternate(a, b)

            note("Parameter file %s, %d per run" % (op, n))
            results = self.rounds_n(pair, self.args.rounds * 2)
            self.add("%s of a 547-parameter file" % op, statistics.median(1000 * x[0] for x, _ in results),
                     statistics.median(1000 * y[0] for _, y in results), "ms", target,
                     [x[0] / y[0] for x, y in results],
                     "CPU ratio %.2f" % statistics.median(x[1] / y[1] for x, y in results))

    def firmware(self):
        # One run: an update takes minutes, and its peer is arithmetic, not a program.
        ours = os.path.join(self.bench, "ArvexQXBenchFirmware")
        note("A full firmware update at the default timings, once")
        out = subprocess.run([ours], env=self.env, capture_output=True, text=True, check=True).stdout
        seconds, wire = (float(x) for x in out.splitlines()[-1].split()[1:])
        self.add("full firmware update vs its bytes at 38400 baud", seconds, wire, "s", 2.0, [seconds / wire],
                 "on a pseudo-terminal, where the bytes take no time: 60 ms end-of-frame silence per reply")

    def watch(self):
        ours = os.path.join(self.bench, "ArvexQXBenchWatch")
        floor = self.exe(self.bench, "bench_watch_floor")
        if not floor:
            self.skip("watch file open", "the floor is not built")
            return
        env = self.user_env("watch")

        def run(command):
            n, wall, cpu = subprocess.run(command, env=env, capture_output=True, text=True,
                                          check=True).stdout.split()
            return float(wall), float(cpu)

        # Up to the most items the format holds.
        for n in (1000, 8000, 32767):
            sample = self.path("watch-%d.wat" % n)
            subprocess.run([ours, "make", sample, str(n)], env=env, check=True, capture_output=True)
            pair = self.alternate(lambda: run([ours, "open", sample]), lambda: run([floor, sample]))
            note("Watch file of %d items opened in a shown window" % n)
            results = self.rounds(pair)
            self.add("open a watch file of %d items" % n, statistics.median(1000 * x[0] for x, _ in results),
                     statistics.median(1000 * y[0] for _, y in results), "ms", 3.0,
                     [x[0] / y[0] for x, y in results],
                     "CPU ratio %.2f" % statistics.median(x[1] / y[1] for x, y in results))

        # A damaged file is refused as fast, and in as little memory, whatever
        # its size: a line of megabytes beside a file of one short bad line.
        def refuse(sample):
            proc = subprocess.Popen([ours, "refuse", sample], env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, text=True)
            out = proc.stdout.read()
            _, status, usage = os.wait4(proc.pid, 0)
            proc.returncode = os.waitstatus_to_exitcode(status)
            if proc.returncode != 0:
                raise RuntimeError("%s was not refused" % sample)
            n, wall, cpu, chars = out.split()
            return float(wall), usage.ru_maxrss / 1024.0, int(chars)

        huge, small = self.path("watch-huge-field.wat"), self.path("watch-small-damage.wat")
        with open(huge, "wb") as f:
            f.write(b"7" * (7 << 20) + b"\r\n")
        with open(small, "wb") as f:
            f.write(b"x\r\n")
        note("Refusing a watch file whose count is a 7 MiB field")
        results = self.rounds(self.alternate(lambda: refuse(huge), lambda: refuse(small)))
        self.add("refuse a watch file with a 7 MiB field vs one bad short line",
                 statistics.median(1000 * x[0] for x, _ in results),
                 statistics.median(1000 * y[0] for _, y in results), "ms", 1.5,
                 [x[0] / y[0] for x, y in results],
                 "message %d characters, the box laid out" % results[0][0][2])
        self.add("peak memory refusing that file vs the short one",
                 statistics.median(x[1] for x, _ in results), statistics.median(y[1] for _, y in results),
                 "MB", 1.2, [x[1] / y[1] for x, y in results])

    # ------------------------------------------------------------ run

    def start_display(self):
        if self.args.platform == "offscreen" or not shutil.which("Xvfb"):
            if self.args.platform == "xcb":
                note("Xvfb is not installed: start-up and online run offscreen")
            return None
        # Xvfb takes a free display itself and names it once it accepts clients;
        # a display left locked by a killed server is no obstacle.
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
                                 "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 0.1)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if number.strip().isdigit():
            self.display = ":" + number.strip().decode()
            return xvfb
        self.stop_display(xvfb)
        note("Xvfb did not start: start-up and online run offscreen")
        return None

    @staticmethod
    def stop_display(xvfb):
        # Ended as a server expects, it removes its lock and socket.
        xvfb.terminate()
        try:
            xvfb.wait(10)
        except subprocess.TimeoutExpired:
            xvfb.kill()
            xvfb.wait()

    def table(self):
        print()
        print("%-68s %12s %12s %7s %7s %6s  %s" % ("figure", "ArvexQX", "peer", "unit", "ratio", "target", "note"))
        for figure, ours, peer, unit, ratio, target, detail in self.rows:
            if ratio is None:
                print("%-68s %12s %12s %7s %7s %6s  %s" % (figure, "-", "-", "", "-", "", "skipped: " + detail))
                continue
            if target is None:
                print("%-68s %12.2f %12.2f %7s %6.2fx %6s  %s" % (figure, ours, peer, unit, ratio, "", detail))
                continue
            mark = "" if ratio <= target else "  over target"
            print("%-68s %12.2f %12.2f %7s %6.2fx %5.2fx  %s%s" % (figure, ours, peer, unit, ratio, target, detail,
                                                                    mark))

    def run(self):
        xvfb = self.start_display()
        try:
            only = set(self.args.only.split(",")) if self.args.only else None
            for name, step in (("modbus", self.modbus_requests), ("online", self.online),
                               ("startup", self.startup), ("files", self.files), ("firmware", self.firmware),
                               ("watch", self.watch)):
                if only is None or name in only:
                    step()
        finally:
            if xvfb:
                self.stop_display(xvfb)
            if not self.args.keep:
                shutil.rmtree(self.tmp, ignore_errors=True)
        self.table()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--rounds", type=int, default=5,
                        help="rounds per figure, at least 3 (start-up and files: twice)")
    parser.add_argument("--only", default="", help="modbus,online,startup,files,firmware,watch")
    parser.add_argument("--platform", choices=("auto", "xcb", "offscreen"), default="auto")
    parser.add_argument("--requests-slow", type=int, default=40, help="requests per case at 60 ms")
    parser.add_argument("--requests-fast", type=int, default=300, help="requests per case at 1 ms")
    parser.add_argument("--window", type=float, default=8.0, help="seconds of CPU measured online")
    parser.add_argument("--settle", type=float, default=2.0, help="seconds online before measuring")
    parser.add_argument("--no-cpu", dest="cpu", action="store_false", help="online: no CPU rounds")
    parser.add_argument("--no-instructions", dest="instructions", action="store_false",
                        help="online: no instruction count (callgrind)")
    parser.add_argument("--loads", type=int, default=20)
    parser.add_argument("--saves", type=int, default=10)
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    args = parser.parse_args()
    if args.rounds < 3:
        parser.error("--rounds: a median needs at least 3 rounds")
    signal.signal(signal.SIGINT, signal.default_int_handler)
    Bench(args).run()


if __name__ == "__main__":
    main()
