#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Trelvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Trelvane against the bare engine and three browsers, side by side, in one run.

    python3 bench/run.py [--rounds 4] [--quick] [--no-setup] [--no-build] [--programs A,B,...]
                          [--baseline BUILD]
    python3 bench/run.py --parsers [--rounds 4] [--no-setup] [--no-build]

Installs what it needs, builds build-bench/ (Release), starts Xvfb, a web server on 127.0.0.1
and, for Epiphany alone, which crashes without one, a D-Bus session bus that starts no services.
Then it runs the programs interleaved (Trelvane, limit, ..., Falkon, Trelvane, ...) for the
rounds asked, each with a scratch home. The limit is bench/minimal.cpp: one WebKitGTK view in a
window, set up as Trelvane sets up its engine, that loads the next address when Enter is pressed
and shows the page's title as soon as the engine knows it; with compositing off (the hardware
acceleration policy NEVER, as Trelvane has it on this software-GL machine) or on (ALWAYS); and
"limit at load end", which shows the title once the load has ended, as a browser that shows its
busy state in the caption does (navigation figures only). surf, Epiphany and Falkon load a first
page at start; surf is sent addresses through its _SURF_GO property, the others through Ctrl+L.
Trelvane and the limit are started twice a round: with no address, and with the address of a
page, as the other browsers always are. From the moment a page's title shows, after that start
and after a typed navigation, the CPU time of the whole process tree is counted for 5 s.
With --baseline, "Trelvane baseline" is the Trelvane of another build tree, run in the same
rounds: a change measured against the code before it.
Each program is started once before the rounds, and that start is not measured.
Windows are found by their _NET_WM_PID among the process tree started, titles are _NET_WM_NAME.
Prints a table of medians with min and max, and the ratios of Trelvane to each other program.
The readers of outside files (bench/parsersbench.cpp) come last, or alone with --parsers: the
registry file's peak memory and time on hostile files against reading the same file alone, and
how soon the tips reader refuses what never ends.
"""
import argparse
import http.server
import os
import queue
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-bench")
# Used when the whole tree does not configure yet: the bench programs alone.
BENCH_ONLY = os.path.join(BUILD, "bench-only")
TREE = BUILD  # the build tree that the programs come from
TIP_TITLE = "Suggerimento del giorno"
EXTRA_PACKAGES = ["surf", "epiphany-browser", "falkon", "libxcb-xtest0-dev", "xvfb",
                  "xauth", "dbus-daemon"]
ALL_PROGRAMS = ["Trelvane", "Trelvane baseline", "Trelvane compositing on", "limit",
                "limit compositing on", "limit at load end", "surf", "Epiphany", "Falkon"]
DEFAULT_PROGRAMS = ["Trelvane", "limit", "limit compositing on", "limit at load end", "surf",
                    "Epiphany", "Falkon"]
IDLE_SECONDS = 10
AFTER_TITLE_SECONDS = 5
BASELINE = None  # with --baseline, the build tree of "Trelvane baseline"


def log(message):
    print(message, file=sys.stderr, flush=True)


# ---- setup and build --------------------------------------------------------------------------

def setup():
    # It builds too: here the benchmark's own build, which then needs no second tree.
    setup_sh = [os.path.join(ROOT, "tools", "setup.sh"), "-DCMAKE_BUILD_TYPE=Release",
                "-DBUILD_TESTING=OFF"]
    if subprocess.run(setup_sh, env=dict(os.environ, TRELVANE_BUILD_DIR=BUILD),
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
        log("tools/setup.sh failed; going on with what is installed")
    missing = [p for p in EXTRA_PACKAGES if subprocess.run(
        ["dpkg-query", "-W", "-f=${Status}", p], capture_output=True, text=True
    ).stdout.find("install ok installed") < 0]
    if missing:
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        subprocess.run(sudo + ["apt-get", "update"], check=True)
        subprocess.run(sudo + ["apt-get", "install", "-y"] + missing, check=True,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


BENCH_ONLY_LISTS = """cmake_minimum_required(VERSION 3.25)
project(trelvane_bench_only LANGUAGES C CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
find_package(PkgConfig REQUIRED)
pkg_check_modules(GTKMM REQUIRED IMPORTED_TARGET gtkmm-3.0)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
add_library(trelvane_warnings INTERFACE)
target_compile_options(trelvane_warnings INTERFACE -Wall -Wextra -Werror)
add_subdirectory(%s bench)
"""


def build():
    """Builds each target on its own, so that one that does not build yet leaves the others."""
    global TREE
    configure = ["-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF"]
    tree = TREE = BUILD
    if subprocess.run(["cmake", "-S", ROOT, "-B", BUILD] + configure,
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
        log("the tree does not configure yet: building the bench programs alone")
        source = os.path.join(BENCH_ONLY, "source")
        os.makedirs(source, exist_ok=True)
        with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
            f.write(BENCH_ONLY_LISTS % os.path.join(ROOT, "bench"))
        tree = TREE = os.path.join(BENCH_ONLY, "build")
        subprocess.run(["cmake", "-S", source, "-B", tree] + configure, check=True,
                       stdout=subprocess.DEVNULL)
    for target in ["trelvane", "bench_minimal", "bench_tips", "bench_xprobe", "bench_parsers"]:
        if subprocess.run(["cmake", "--build", tree, "--target", target],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
            log("target %s does not build; left out" % target)


def binary(*parts):
    path = os.path.join(TREE, *parts)
    return path if os.access(path, os.X_OK) else None


# ---- pages ------------------------------------------------------------------------------------

def page(title, body=""):
    return ("<!doctype html><html><head><meta charset='utf-8'><title>%s</title></head>"
            "<body>%s</body></html>" % (title, body)).encode()


def drip(title, seconds, parts=30):
    """A page that arrives in pieces over the given time, its title in the last piece."""
    head = ("<!doctype html><html><head><meta charset='utf-8'></head><body><p>Parti: ").encode()
    pieces = [(0, head)]
    for number in range(parts):
        pieces.append((seconds / parts, ("%d " % (number + 1)).encode()))
    pieces.append((0, ("</p><title>%s</title></body></html>" % title).encode()))
    return pieces


PAGES = {
    "/start.html": [(0, page("Inizio", "<p>La prima pagina.</p>"))],
    "/small.html": [(0, page("Piccola", "<p>Una pagina piccola.</p>"))],
    "/big.html": [(0, page("Grande", "<p>%s</p>" % ("Una pagina grande di un mebibyte. " * 31000)))],
    "/slow.html": drip("Lenta", 3.0),
}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        pieces = PAGES.get(self.path)
        if pieces is None:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(sum(len(body) for _, body in pieces)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        for delay, body in pieces:
            time.sleep(delay)
            self.wfile.write(body)
            self.wfile.flush()

    def log_message(self, *args):
        pass


# ---- X and D-Bus ------------------------------------------------------------------------------

class Display:
    def __init__(self, probe):
        self.probe_path = probe
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                        "1024x768x24", "-nolisten", "tcp"], pass_fds=[write],
                                       stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.name = ":" + f.readline().strip()
        self.env = dict(os.environ, DISPLAY=self.name, NO_AT_BRIDGE="1", GSETTINGS_BACKEND="memory")
        for name in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            self.env.pop(name, None)
        self.events = queue.Queue()
        self.watcher = subprocess.Popen([probe, "watch"], stdout=subprocess.PIPE, text=True,
                                        env=self.env)
        threading.Thread(target=self._read, daemon=True).start()
        self.wait_event(lambda e: e[0] == "ready", 10)

    def _read(self):
        for line in self.watcher.stdout:
            kind, window, stamp, *rest = line.split()
            pid = int(rest[0]) if rest else 0
            title = ""
            if kind == "title" and len(rest) > 1 and rest[1] != "-":
                title = bytes.fromhex(rest[1]).decode("utf-8", "replace")
            self.events.put((kind, int(window), int(stamp), pid, title))

    def drain(self):
        while not self.events.empty():
            self.events.get_nowait()

    def wait_event(self, accept, timeout):
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError("no such window event")
            try:
                event = self.events.get(timeout=left)
            except queue.Empty:
                raise TimeoutError("no such window event") from None
            if accept(event):
                return event

    def probe(self, *args):
        out = subprocess.run([self.probe_path] + list(args), capture_output=True, text=True,
                             env=self.env, check=True).stdout
        return int(out.split()[0])

    def close(self):
        self.watcher.kill()
        self.watcher.wait()
        self.server.terminate()
        self.server.wait()


BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class SessionBus:
    """A session bus with no service files, so that nothing is started on a program's behalf."""

    def __init__(self, work):
        config = os.path.join(work, "bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG % work)
        self.daemon = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork",
                                        "--print-address=1"], stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, text=True)
        self.address = self.daemon.stdout.readline().strip()

    def close(self):
        self.daemon.terminate()
        self.daemon.wait()


# ---- processes --------------------------------------------------------------------------------

def tree(root):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(entry))
            except OSError:
                pass
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


TICK = os.sysconf("SC_CLK_TCK")


def cpu(root):
    """CPU seconds used so far by each thread of the tree, to the nanosecond (schedstat), and
    by the children each process has reaped (which have left the tree), to the clock tick."""
    result = {}
    for pid in tree(root):
        try:
            tasks = os.listdir("/proc/%d/task" % pid)
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            # cutime and cstime
            result[(pid, "reaped")] = (int(fields[13]) + int(fields[14])) / TICK
        except OSError:
            continue
        for task in tasks:
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                    result[(pid, task)] = int(f.read().split()[0]) / 1e9
            except OSError:
                pass
    return result


def cpu_since(root, before):
    now = cpu(root)
    return sum(now[task] - before.get(task, 0) for task in now)


def wakeups(pid):
    """Times the process's main thread has been put on a CPU so far."""
    try:
        with open("/proc/%d/task/%d/schedstat" % (pid, pid)) as f:
            return int(f.read().split()[2])
    except OSError:
        return 0


def pss_mib(root):
    total = 0
    for pid in tree(root):
        try:
            with open("/proc/%d/smaps_rollup" % pid) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total / 1024


def stop(proc):
    pids = tree(proc.pid)
    for pid in reversed(pids):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    proc.wait()
    # The engine's helpers die with their parents; wait until the last is gone.
    end = time.monotonic() + 5
    while time.monotonic() < end and any(os.path.exists("/proc/%d" % p) for p in pids[1:]):
        time.sleep(0.05)


# ---- the programs -----------------------------------------------------------------------------

class Program:
    """How to start one program, make it navigate and read its title."""
    start_page = True  # it loads /start.html at start, so start-up to a first title is measured
    navigation_only = False  # no load CPU and no idle figures
    timer_check = False  # whether a timer wakes it once the engine has settled

    def __init__(self, name, ctx):
        self.name = name
        self.ctx = ctx

    def available(self):
        return True

    def command(self, url):
        raise NotImplementedError

    def env(self, env):
        return env

    def is_title(self, title, want):
        return title == want

    def prepare(self, display, window, url):
        """Everything before the key that asks for the page, which is then not timed."""
        display.probe("focus", str(window))
        display.probe("key", "ctrl+l")
        display.probe("type", url)
        time.sleep(0.3)

    def send(self, display, window, url):
        return display.probe("key", "Return")


class Trelvane(Program):
    start_page = False
    timer_check = True

    def __init__(self, name, ctx, compositing=None, tree=None):
        super().__init__(name, ctx)
        self.compositing = compositing
        self.tree = tree

    def env(self, env):
        # Left to itself it composites only where GL runs on a GPU.
        return dict(env, TRELVANE_COMPOSITING=self.compositing) if self.compositing else env

    def path(self):
        if self.tree:
            path = os.path.join(self.tree, "src", "app", "trelvane")
            return path if os.access(path, os.X_OK) else None
        return binary("src", "app", "trelvane")

    def available(self):
        return self.path() is not None

    def command(self, url):
        return [self.path()]

    def start_command(self, url):
        return [self.path(), url("/start.html")]

    def prepare(self, display, window, url):
        display.probe("focus", str(window))
        display.probe("key", "alt+i")
        display.probe("key", "ctrl+a")
        display.probe("type", url)
        time.sleep(0.3)


class Limit(Program):
    start_page = False

    def __init__(self, name, ctx, options):
        super().__init__(name, ctx)
        self.options = options
        # Where the title shows changes nothing once the page is there.
        self.navigation_only = "--title-at-load-end" in options
        self.timer_check = options == ["--compositing=off"]

    def available(self):
        return binary("bench", "bench_minimal") is not None

    def command(self, url):
        return ([binary("bench", "bench_minimal"), "--on-enter"] + self.options +
                [url("/small.html"), url("/big.html"), url("/slow.html")])

    def start_command(self, url):
        return [binary("bench", "bench_minimal")] + self.options + [url("/start.html")]

    def prepare(self, display, window, url):
        display.probe("focus", str(window))
        time.sleep(0.3)


class Surf(Program):
    def available(self):
        return shutil.which("surf") is not None

    def command(self, url):
        return ["surf", url("/start.html")]

    def is_title(self, title, want):
        # surf shows its state before the title: "@cgDISMfxT:- | Piccola".
        return title == want or title.endswith(" | " + want)

    def prepare(self, display, window, url):
        time.sleep(0.3)

    def send(self, display, window, url):
        return display.probe("go", str(window), url)


class Epiphany(Program):
    def available(self):
        return shutil.which("epiphany") is not None

    def command(self, url):
        return ["epiphany", url("/start.html")]

    def env(self, env):
        # It crashes with no session bus.
        return dict(env, DBUS_SESSION_BUS_ADDRESS=self.ctx["bus"].address)


class Falkon(Program):
    def available(self):
        return shutil.which("falkon") is not None

    def command(self, url):
        return ["falkon", "--no-remote", url("/start.html")]

    def env(self, env):
        if os.geteuid() == 0:
            # Chromium's sandbox does not run as root.
            env = dict(env, QTWEBENGINE_DISABLE_SANDBOX="1")
        return env

    def is_title(self, title, want):
        return title == want + " - Falkon"


def make_program(name, ctx):
    if name == "Trelvane":
        return Trelvane(name, ctx)
    if name == "Trelvane compositing on":
        return Trelvane(name, ctx, "on")
    if name == "Trelvane baseline":
        return Trelvane(name, ctx, tree=BASELINE)
    if name == "limit":
        return Limit(name, ctx, ["--compositing=off"])
    if name == "limit compositing on":
        return Limit(name, ctx, ["--compositing=on"])
    if name == "limit at load end":
        return Limit(name, ctx, ["--compositing=off", "--title-at-load-end"])
    return {"surf": Surf, "Epiphany": Epiphany, "Falkon": Falkon}[name](name, ctx)


# ---- one run of one program -------------------------------------------------------------------

def scratch_env(display, home):
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700)
    return dict(display.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=runtime)


class Run:
    """A started program, its process tree and its windows' events."""

    def __init__(self, program, display, home, command=None):
        self.display = display
        self.program = program
        env = program.env(scratch_env(display, home))
        display.drain()
        self.output = open(os.path.join(home, "output.txt"), "w")
        self.start = time.monotonic_ns()
        self.proc = subprocess.Popen(command or program.command(program.ctx["url"]), env=env,
                                     stdout=self.output, stderr=subprocess.STDOUT)
        self.pids = {self.proc.pid}

    def ours(self, event):
        if event[3] and event[3] not in self.pids:
            self.pids = set(tree(self.proc.pid))
        return event[3] in self.pids

    def wait(self, accept, timeout=60):
        return self.display.wait_event(lambda e: self.ours(e) and accept(e), timeout)

    def titled(self, want, timeout=60):
        return self.wait(lambda e: e[0] == "title" and self.program.is_title(e[4], want), timeout)

    def cpu_after(self, event):
        """CPU seconds of the tree in the seconds after the event (a title that showed)."""
        before = cpu(self.proc.pid)
        time.sleep(max(0.0, event[2] / 1e9 + AFTER_TITLE_SECONDS - time.monotonic()))
        return cpu_since(self.proc.pid, before)

    def close(self):
        stop(self.proc)
        self.output.close()


def main_window(titles):
    """Accepts the map of a window other than the tip window, following the titles seen."""
    def accept(event):
        if event[0] == "title":
            titles[event[1]] = event[4]
        return event[0] == "map" and titles.get(event[1], "") != TIP_TITLE
    return accept


def run_once(program, display, url, home):
    results = {}
    run = Run(program, display, home)
    ms = lambda since, event: (event[2] - since) / 1e6  # noqa: E731
    try:
        shown = run.wait(main_window({}))
        window = shown[1]
        if program.start_page:
            results[START_SHOWN] = ms(run.start, shown)
            # Browsers that build their window anew once a page shows: follow the title.
            first = run.titled("Inizio")
            results[START_TITLE] = ms(run.start, first)
            window = first[1]
            results[START_CPU] = run.cpu_after(first)
        else:
            results[NO_ADDRESS_SHOWN] = ms(run.start, shown)
        if isinstance(program, Trelvane):
            try:
                tip = run.wait(lambda e: e[0] == "title" and e[4] == TIP_TITLE, 5)
                results["start-up, no address: tip window shown (ms)"] = ms(run.start, tip)
            except TimeoutError:
                pass
        time.sleep(0.5)

        def navigate(path, want):
            program.prepare(display, window, url(path))
            display.drain()
            sent = program.send(display, window, url(path))
            titled = run.titled(want)
            return (titled[2] - sent) / 1e6, titled

        results["navigate: small page (ms)"], titled = navigate("/small.html", "Piccola")
        results["CPU: %d s after the title, typed navigation (s)" % AFTER_TITLE_SECONDS] = (
            run.cpu_after(titled))
        results["memory: PSS %d s after small page (MiB)" % AFTER_TITLE_SECONDS] = pss_mib(
            run.proc.pid)
        results["navigate: 1 MB page (ms)"] = navigate("/big.html", "Grande")[0]
        if program.navigation_only:
            return results
        time.sleep(0.5)
        program.prepare(display, window, url("/slow.html"))
        display.drain()
        before = cpu(run.proc.pid)
        program.send(display, window, url("/slow.html"))
        run.titled("Lenta")
        results["CPU: 3 s drip-fed load (s)"] = cpu_since(run.proc.pid, before)
        time.sleep(0.5)
        idle_from = time.monotonic()
        before = cpu(run.proc.pid)
        woken = wakeups(run.proc.pid)
        time.sleep(IDLE_SECONDS)
        results["CPU: %d s idle (s)" % IDLE_SECONDS] = cpu_since(run.proc.pid, before)
        results["idle: UI thread wake-ups in %d s" % IDLE_SECONDS] = wakeups(run.proc.pid) - woken
        if program.timer_check:
            # GTK blinks the cursor of a focused entry for 10 s after its last change, and the
            # engine's UI process wakes on its own about 15 s and 30 s after a load.
            time.sleep(max(0.0, idle_from + 10.5 - time.monotonic()))
            woken = wakeups(run.proc.pid)
            time.sleep(3)
            results["idle: UI thread wake-ups 11-14 s after the load"] = (
                wakeups(run.proc.pid) - woken)
    finally:
        run.close()
        time.sleep(0.3)
    return results


NO_ADDRESS_SHOWN = "start-up, no address: window shown (ms)"
START_SHOWN = "start-up with an address: window shown (ms)"
START_TITLE = "start-up with an address: page title (ms)"
START_CPU = "CPU: %d s after the title, start with an address (s)" % AFTER_TITLE_SECONDS


def start_once(program, display, url, home):
    """Start-up with the address of a page, for a program that runs with none otherwise."""
    run = Run(program, display, home, program.start_command(url))
    try:
        shown = run.wait(main_window({}))
        first = run.titled("Inizio")
        return {START_SHOWN: (shown[2] - run.start) / 1e6,
                START_TITLE: (first[2] - run.start) / 1e6, START_CPU: run.cpu_after(first)}
    finally:
        run.close()
        time.sleep(0.3)


def starts_only(programs, display, url, work, count, samples, failures):
    """The window figures alone, from many starts: each round starts every program without an
    address and, where it takes one, with one; every other round in the reverse order."""
    for round_number in range(count):
        log("round %d: starts" % (round_number + 1))
        for program in (programs if round_number % 2 == 0 else programs[::-1]):
            for with_address in (False, True):
                if with_address and not starts_twice(program):
                    continue
                figure = START_SHOWN if with_address else NO_ADDRESS_SHOWN
                command = program.start_command(url) if with_address else None
                run = Run(program, display, tempfile.mkdtemp(dir=work), command)
                try:
                    shown = run.wait(main_window({}))
                    samples[program.name].setdefault(figure, []).append(
                        (shown[2] - run.start) / 1e6)
                except TimeoutError as error:
                    failures.append("round %d, %s: %s" % (round_number + 1, program.name,
                                                          error))
                finally:
                    run.close()
                    time.sleep(0.3)


def warm_up(program, display, work):
    """A start whose figures are not kept."""
    log("warm-up: %s" % program.name)
    run = Run(program, display, tempfile.mkdtemp(dir=work))
    try:
        run.wait(main_window({}))
        time.sleep(1)
    except TimeoutError:
        log("  no window")
    finally:
        run.close()
        time.sleep(0.3)


def starts_twice(program):
    """Whether the program is also started with an address, in a run of its own."""
    return isinstance(program, Trelvane) or (isinstance(program, Limit) and
                                             program.options == ["--compositing=off"])


# ---- tips -------------------------------------------------------------------------------------

def tips_once(path):
    out = subprocess.run([binary("bench", "bench_tips"), path], capture_output=True, text=True,
                         check=True).stdout
    fields = dict(item.split("=", 1) for item in out.split() if "=" in item)
    begin = time.perf_counter()
    subprocess.run(["wc", "-l", path], check=True, stdout=subprocess.DEVNULL)
    wc = time.perf_counter() - begin
    results = {"tips: LoadTips (s)": float(fields["seconds"]), "tips: wc -l (s)": wc}
    if "floor_seconds" in fields:
        results["tips: split and copy, no decoding (s)"] = float(fields["floor_seconds"])
    if "peak_growth_kb" in fields:
        results["tips: peak memory / file size"] = (int(fields["peak_growth_kb"]) * 1024 /
                                                    os.path.getsize(path))
    return results


def make_tips_file(path):
    line = ("Un suggerimento di prova, con qualche parola in più per arrivare a cento byte: "
            "è così.").encode("cp1252")
    line = line + b"." * (98 - len(line)) + b"\r\n"
    with open(path, "wb") as f:
        f.write(line * 1000000)


# ---- readers of outside files -----------------------------------------------------------------

PARSER_INPUTS = {
    "newlines": "registry file: 60 MB of empty lines",
    "values": "registry file: 5.5 million values",
    "utf16": "registry file: 40 MB of UTF-16, 3 bytes a character in UTF-8",
    "dev-zero": "tips file: /dev/zero",
    "fifo": "tips file: a FIFO without a writer",
    "endless": "tips file that grows without end, limit 100 MiB",
}


def parsers_once():
    """One run of bench_parsers: {(case, input): {"bytes": .., "seconds": .., "peak": ..}}."""
    out = subprocess.run([binary("bench", "bench_parsers")], capture_output=True, text=True,
                         check=True).stdout
    results = {}
    for line in out.splitlines():
        fields = dict(item.split("=", 1) for item in line.split() if "=" in item)
        results[(fields["case"], fields["input"])] = {
            "bytes": int(fields["bytes"]), "seconds": float(fields["seconds"]),
            "peak": int(fields["peak_growth_kb"]) * 1024}
    return results


def parsers_report(runs):
    def values(case, name, figure):
        return [run[(case, name)][figure] for run in runs if (case, name) in run]

    print("| input | size (MB) | peak memory / size | reading the file alone: peak / size | "
          "time (s) | reading the file alone (s) | time / reading alone |")
    print("|---|---|---|---|---|---|---|")
    for name in ["newlines", "values", "utf16"]:
        size = statistics.median(values("registry", name, "bytes"))
        peak = [p / size for p in values("registry", name, "peak")]
        alone = [p / size for p in values("read", name, "peak")]
        seconds = values("registry", name, "seconds")
        read = values("read", name, "seconds")
        print("| %s | %.1f | %s | %s | %s | %s | %.1f |" % (
            PARSER_INPUTS[name], size / 1e6, cell(peak), cell(alone), cell(seconds), cell(read),
            statistics.median(seconds) / statistics.median(read)))
    print()
    print("| input | refused after (s) | peak memory (MiB) |")
    print("|---|---|---|")
    for name in ["dev-zero", "fifo", "endless"]:
        print("| %s | %s | %s |" % (PARSER_INPUTS[name], cell(values("tips", name, "seconds")),
                                   cell([p / 2**20 for p in values("tips", name, "peak")])))


# ---- report -----------------------------------------------------------------------------------

def cell(values):
    if not values:
        return "-"
    return "%.3g (%.3g-%.3g)" % (statistics.median(values), min(values), max(values))


def table(samples, programs):
    figures = []
    for program in programs:
        for figure in samples[program]:
            if figure not in figures:
                figures.append(figure)
    others = [p for p in programs if p != "Trelvane"]
    head = "| figure | " + " | ".join("%s median (min-max)" % p for p in programs)
    if "Trelvane" in programs:
        head += " | " + " | ".join("Trelvane / %s" % p for p in others)
    columns = 1 + len(programs) + (len(others) if "Trelvane" in programs else 0)
    lines = [head + " |", "|" + "---|" * columns]
    for figure in figures:
        cells = [cell(samples[p].get(figure)) for p in programs]
        if "Trelvane" in programs:
            mine = samples["Trelvane"].get(figure)
            for program in others:
                theirs = samples[program].get(figure)
                if mine and theirs and statistics.median(theirs):
                    cells.append("%.2f" % (statistics.median(mine) / statistics.median(theirs)))
                else:
                    cells.append("-")
        lines.append("| %s | %s |" % (figure, " | ".join(cells)))
    return "\n".join(lines)


def run_tips(work, rounds):
    samples = {}
    if not binary("bench", "bench_tips"):
        log("bench_tips is not built; tips left out")
        return samples
    tips = os.path.join(work, "SUGGERIM.TXT")
    make_tips_file(tips)
    subprocess.run(["cat", tips], stdout=subprocess.DEVNULL)
    for round_number in range(rounds):
        log("round %d: tips" % (round_number + 1))
        for figure, value in tips_once(tips).items():
            samples.setdefault(figure, []).append(value)
    return samples


def run_parsers(rounds):
    if not binary("bench", "bench_parsers"):
        log("bench_parsers is not built; the readers of outside files left out")
        return
    runs = []
    for round_number in range(rounds):
        log("round %d: readers of outside files" % (round_number + 1))
        runs.append(parsers_once())
    parsers_report(runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=4)
    parser.add_argument("--parsers", action="store_true",
                        help="the readers of outside files alone, no browser")
    parser.add_argument("--quick", action="store_true", help="one round")
    parser.add_argument("--starts", type=int, metavar="N",
                        help="only the times to the window shown, from N rounds of starts")
    parser.add_argument("--no-setup", action="store_true", help="install nothing")
    parser.add_argument("--no-build", action="store_true", help="use the build as it is")
    parser.add_argument("--build-dir", help="with --no-build: take the programs from this build")
    parser.add_argument("--programs", default=",".join(DEFAULT_PROGRAMS),
                        help="comma-separated, of: " + ", ".join(ALL_PROGRAMS))
    parser.add_argument("--baseline", help="the build tree of \"Trelvane baseline\", which "
                        "is then added to the programs")
    args = parser.parse_args()
    rounds = 1 if args.quick else args.starts or args.rounds
    wanted = [p.strip() for p in args.programs.split(",") if p.strip()]
    for name in wanted:
        if name not in ALL_PROGRAMS:
            parser.error("unknown program %r" % name)
    if args.baseline:
        global BASELINE
        BASELINE = os.path.abspath(args.baseline)
        if "Trelvane baseline" not in wanted:
            wanted.insert(wanted.index("Trelvane") + 1 if "Trelvane" in wanted else 0,
                          "Trelvane baseline")
    elif "Trelvane baseline" in wanted:
        parser.error("Trelvane baseline needs --baseline")
    if not args.no_setup:
        setup()
    global TREE
    if args.build_dir:
        TREE = os.path.abspath(args.build_dir)
    if not args.no_build:
        build()
    if args.parsers:
        run_parsers(rounds)
        return
    probe = binary("bench", "bench_xprobe")
    if probe is None:
        sys.exit("bench_xprobe is not built (it needs libxcb-xtest0-dev)")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]

    def url(path):
        return "http://127.0.0.1:%d%s" % (port, path)

    work = tempfile.mkdtemp(prefix="trelvane-bench-")
    display = Display(probe)
    bus = SessionBus(work)
    ctx = {"url": url, "bus": bus}
    programs = []
    for name in wanted:
        program = make_program(name, ctx)
        if program.available():
            programs.append(program)
        else:
            log("%s is not there; left out" % name)
    names = [p.name for p in programs]
    samples = {p: {} for p in names}
    failures = []
    tip_samples = {}
    began = time.monotonic()
    try:
        # Unmeasured: the first program on the display would pay alone for what GTK keeps on
        # the X server for every program after it (its GL visuals), and for a cold file cache.
        for program in programs:
            warm_up(program, display, work)
        if args.starts:
            starts_only(programs, display, url, work, rounds, samples, failures)
        for round_number in range(0 if args.starts else rounds):
            for program in programs:
                log("round %d: %s" % (round_number + 1, program.name))
                home = tempfile.mkdtemp(dir=work)
                try:
                    results = run_once(program, display, url, home)
                except (TimeoutError, subprocess.CalledProcessError) as error:
                    failures.append("round %d, %s: %s (output in %s)" % (
                        round_number + 1, program.name, error, home))
                    log("  failed: %s" % error)
                    continue
                for figure, value in results.items():
                    samples[program.name].setdefault(figure, []).append(value)
                if starts_twice(program):
                    log("round %d: %s, started with an address" % (round_number + 1,
                                                                   program.name))
                    try:
                        results = start_once(program, display, url, tempfile.mkdtemp(dir=work))
                    except TimeoutError as error:
                        failures.append("round %d, %s started with an address: %s" % (
                            round_number + 1, program.name, error))
                        continue
                    for figure, value in results.items():
                        samples[program.name].setdefault(figure, []).append(value)
        if not args.starts:
            tip_samples = run_tips(work, rounds)
    finally:
        display.close()
        bus.close()
        server.shutdown()
        if not failures:
            shutil.rmtree(work, ignore_errors=True)

    print("Run of %s on %d cores, %d rounds, %.0f s\n" % (
        time.strftime("%Y-%m-%d"), os.cpu_count(), rounds, time.monotonic() - began))
    print(table(samples, names))
    if tip_samples:
        print()
        print("| figure | median (min-max) |")
        print("|---|---|")
        for figure, values in tip_samples.items():
            print("| %s | %s |" % (figure, cell(values)))
        speed = (statistics.median(tip_samples["tips: wc -l (s)"]) /
                 statistics.median(tip_samples["tips: LoadTips (s)"]))
        line = "\nLoadTips speed / wc -l speed: %.2f (target at least 0.5)" % speed
        if "tips: peak memory / file size" in tip_samples:
            line += "; peak memory / file size: %.2f (target at most 2)" % statistics.median(
                tip_samples["tips: peak memory / file size"])
        print(line)
    print()
    if not args.starts:
        run_parsers(rounds)
    if failures:
        print("\nRuns that failed:")
        for failure in failures:
            print("- " + failure)


if __name__ == "__main__":
    main()
