#!/usr/bin/env python3
"""Trelvane against the bare engine and a lean peer, side by side, in one run.

    python3 bench/run.py [--rounds 7]

Builds what it needs in build-bench/, starts Xvfb and a web server on 127.0.0.1, and runs the
programs interleaved (Trelvane, limit, limit at load end, surf, Trelvane, ...) for the rounds
asked. The limit is bench/minimal.cpp: one Qt WebEngine view that loads the address given and shows
the page's title as soon as the engine knows it; "limit at load end" shows it when the load ends,
as a browser does that shows "busy" while it loads.
Prints a table of medians with min and max, and the ratios of Trelvane to each reference.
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
TIP_TITLE = "Suggerimento del giorno"
EXTRA_PACKAGES = ["surf", "xdotool", "libxcb-xtest0-dev", "xvfb", "xauth"]


def log(message):
    print(message, file=sys.stderr, flush=True)


def setup():
    subprocess.run([os.path.join(ROOT, "tools", "setup.sh")], check=True,
                   stdout=subprocess.DEVNULL)
    missing = [p for p in EXTRA_PACKAGES if subprocess.run(
        ["dpkg-query", "-W", "-f=${Status}", p], capture_output=True, text=True
    ).stdout.find("install ok installed") < 0]
    if missing:
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        subprocess.run(sudo + ["apt-get", "update"], check=True)
        subprocess.run(sudo + ["apt-get", "install", "-y"] + missing, check=True,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DBUILD_TESTING=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "--target", "trelvane", "bench_minimal",
                    "bench_tips", "bench_xprobe"], check=True, stdout=subprocess.DEVNULL)


# ---- pages ----------------------------------------------------------------------------------

def page(title, body=""):
    return ("<!doctype html><html><head><meta charset='utf-8'><title>%s</title></head>"
            "<body>%s</body></html>" % (title, body)).encode()


PAGES = {
    "/small.html": (page("Piccola", "<p>Una pagina piccola.</p>"), 0),
    "/big.html": (page("Grande", "<p>" + ("Una pagina grande di un mebibyte. " * 31000) + "</p>"), 0),
    "/slow.html": (page("Lenta", "<p>Arrivata dopo tre secondi.</p>"), 3.0),
}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body, delay = PAGES.get(self.path, (None, 0))
        if body is None:
            self.send_error(404)
            return
        time.sleep(delay)
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


# ---- X ----------------------------------------------------------------------------------------

class Display:
    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                        "1024x768x24", "-nolisten", "tcp"], pass_fds=[write],
                                       stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.name = ":" + f.readline().strip()
        self.env = dict(os.environ, DISPLAY=self.name, QT_QPA_PLATFORM="xcb")
        self.env.pop("WAYLAND_DISPLAY", None)
        if os.geteuid() == 0:
            # The engine will not run as root with its sandbox; the same holds for both Qt programs.
            self.env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        self.events = queue.Queue()
        self.watcher = subprocess.Popen([os.path.join(BUILD, "bench", "bench_xprobe"), "watch"],
                                        stdout=subprocess.PIPE, text=True, env=self.env)
        threading.Thread(target=self._read, daemon=True).start()
        self.wait_event(lambda e: e[0] == "ready", 10)

    def _read(self):
        for line in self.watcher.stdout:
            kind, window, stamp, *rest = line.split()
            title = bytes.fromhex(rest[0]).decode("utf-8", "replace") if rest and rest[0] != "-" else ""
            self.events.put((kind, int(window), int(stamp), title))

    def drain(self):
        while not self.events.empty():
            self.events.get_nowait()

    def wait_event(self, accept, timeout):
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError("no such window event")
            event = self.events.get(timeout=left)
            if accept(event):
                return event

    def probe(self, *args):
        out = subprocess.run([os.path.join(BUILD, "bench", "bench_xprobe")] + list(args),
                             capture_output=True, text=True, env=self.env, check=True).stdout
        return int(out.split()[0])

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), env=self.env, check=True)

    def close(self):
        self.watcher.kill()
        self.server.terminate()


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


def cpu(root):
    """CPU seconds used so far by each thread of the tree, to the nanosecond (schedstat)."""
    result = {}
    for pid in tree(root):
        try:
            tasks = os.listdir("/proc/%d/task" % pid)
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


# ---- one run of one program -------------------------------------------------------------------

def run_once(kind, display, url, home):
    results = {}
    display.drain()
    env = dict(display.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    if kind == "Trelvane":
        cmd = [os.path.join(BUILD, "src", "trelvane")]
    elif kind.startswith("limit"):
        cmd = [os.path.join(BUILD, "bench", "bench_minimal"), "--on-enter",
               url("/small.html"), url("/big.html"), url("/slow.html")]
        if kind == "limit at load end":
            cmd.insert(1, "--title-at-load-end")
    else:
        cmd = ["surf", url("/small.html")]
    start = time.monotonic_ns()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        titles = {}

        def mapped(event):
            if event[0] == "title":
                titles[event[1]] = event[3]
            return event[0] == "map" and titles.get(event[1], "") != TIP_TITLE

        window = display.wait_event(mapped, 60)
        results["start-up: window shown (ms)"] = (window[2] - start) / 1e6
        if kind == "Trelvane":
            tip = display.wait_event(lambda e: e[0] == "title" and e[3] == TIP_TITLE, 60)
            results["start-up: tip window shown (ms)"] = (tip[2] - start) / 1e6
        win = window[1]

        # Qt creates a window anew when its first web view shows: follow the title, not the id.
        # surf shows its state before the title: "-- | Piccola".
        def titled(title):
            return display.wait_event(lambda e: e[0] == "title" and (
                e[3] == title or e[3].endswith("| " + title)), 60)

        if kind == "surf":
            results["navigate: small page (ms)"] = (titled("Piccola")[2] - start) / 1e6
        time.sleep(1.0)
        if kind == "Trelvane":
            display.xdotool("mousemove", "600", "500", "click", "1")
        elif kind.startswith("limit"):
            display.xdotool("mousemove", "200", "200", "click", "1")
        time.sleep(0.3)

        def prepare(path):
            display.drain()
            if kind == "Trelvane":
                display.xdotool("key", "alt+i")
                display.xdotool("key", "ctrl+a")
                display.xdotool("type", "--delay", "0", url(path)[len("http://"):])
            time.sleep(0.3)

        def send(path):
            if kind == "surf":
                return display.probe("go", str(win), url(path))
            return display.probe("key", "Return")

        def request(path):
            prepare(path)
            return send(path)

        if kind != "surf":
            sent = request("/small.html")
            results["navigate: small page (ms)"] = (titled("Piccola")[2] - sent) / 1e6
        time.sleep(1.0)
        results["memory: PSS after small page (MiB)"] = pss_mib(proc.pid)
        sent = request("/big.html")
        results["navigate: 1 MB page (ms)"] = (titled("Grande")[2] - sent) / 1e6
        time.sleep(0.5)
        prepare("/slow.html")
        before = cpu(proc.pid)
        send("/slow.html")
        titled("Lenta")
        results["CPU: 3 s load (s)"] = cpu_since(proc.pid, before)
        time.sleep(0.5)
        before = cpu(proc.pid)
        time.sleep(10)
        results["CPU: 10 s idle (s)"] = cpu_since(proc.pid, before)
    finally:
        stop(proc)
        # Let the engine's helpers finish dying before the next program starts.
        time.sleep(2)
    return results


def tips_once(path):
    out = subprocess.run([os.path.join(BUILD, "bench", "bench_tips"), path], capture_output=True,
                         text=True, check=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
    fields = dict(item.split("=") for item in out.split())
    begin = time.perf_counter()
    subprocess.run(["wc", "-l", path], check=True, stdout=subprocess.DEVNULL)
    wc = time.perf_counter() - begin
    return {"tips: LoadTips (s)": float(fields["seconds"]), "tips: wc -l (s)": wc,
            "tips: split and copy, no decoding (s)": float(fields["floor_seconds"]),
            "tips: peak memory / file size": int(fields["peak_growth_kb"]) * 1024 / os.path.getsize(path)}


def make_tips_file(path):
    line = ("Un suggerimento di prova, con qualche parola in più per arrivare a cento byte: "
            "è così.").encode()
    line = line + b"." * (98 - len(line)) + b"\r\n"
    with open(path, "wb") as f:
        f.write(line * 1000000)


def table(samples, programs):
    figures = []
    for program in programs:
        for figure in samples[program]:
            if figure not in figures:
                figures.append(figure)
    head = "| figure | " + " | ".join("%s median (min-max)" % p for p in programs)
    head += " | " + " | ".join("Trelvane / %s" % p for p in programs[1:]) + " |"
    lines = [head, "|" + "---|" * (2 + 2 * (len(programs) - 1))]
    for figure in figures:
        cells, medians = [], {}
        for program in programs:
            values = samples[program].get(figure)
            if values:
                medians[program] = statistics.median(values)
                cells.append("%.3g (%.3g-%.3g)" % (medians[program], min(values), max(values)))
            else:
                cells.append("-")
        ratios = []
        for program in programs[1:]:
            if "Trelvane" in medians and medians.get(program):
                ratios.append("%.2f" % (medians["Trelvane"] / medians[program]))
            else:
                ratios.append("-")
        lines.append("| %s | %s | %s |" % (figure, " | ".join(cells), " | ".join(ratios)))
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--no-setup", action="store_true", help="use the build as it is")
    args = parser.parse_args()
    if not args.no_setup:
        setup()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]

    def url(path):
        return "http://127.0.0.1:%d%s" % (port, path)

    display = Display()
    programs = ["Trelvane", "limit", "limit at load end", "surf"]
    samples = {p: {} for p in programs}
    work = tempfile.mkdtemp(prefix="trelvane-bench-")
    try:
        for round_number in range(args.rounds):
            for program in programs:
                home = tempfile.mkdtemp(dir=work)
                log("round %d: %s" % (round_number + 1, program))
                for figure, value in run_once(program, display, url, home).items():
                    samples[program].setdefault(figure, []).append(value)
        tips = os.path.join(work, "SUGGERIM.TXT")
        make_tips_file(tips)
        subprocess.run(["cat", tips], stdout=subprocess.DEVNULL)
        tip_samples = {}
        for round_number in range(args.rounds):
            log("round %d: tips" % (round_number + 1))
            for figure, value in tips_once(tips).items():
                tip_samples.setdefault(figure, []).append(value)
    finally:
        display.close()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)

    print("Run of %s on %d cores, %d rounds\n" % (time.strftime("%Y-%m-%d"), os.cpu_count(), args.rounds))
    print(table(samples, programs))
    print()
    print("| figure | median (min-max) |")
    print("|---|---|")
    for figure, values in tip_samples.items():
        print("| %s | %.3g (%.3g-%.3g) |" % (figure, statistics.median(values), min(values), max(values)))
    speed = statistics.median(tip_samples["tips: wc -l (s)"]) / statistics.median(tip_samples["tips: LoadTips (s)"])
    print("\nLoadTips speed / wc -l speed: %.2f (target at least 0.5); peak memory / file size: %.2f "
          "(target at most 3)" % (speed, statistics.median(tip_samples["tips: peak memory / file size"])))


if __name__ == "__main__":
    main()
