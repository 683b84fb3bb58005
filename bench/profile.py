#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Trelvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the seconds after a page's title go: CPU by process and, with --perf, a profile.

    python3 bench/profile.py [--program trelvane|limit] [--case start|navigate] [--rounds 3]
                             [--seconds 5] [--perf [--dwarf] [--span after|map|load]]
                             [--build-dir build-bench] [--keep FOLDER]

Starts Xvfb and a web server on 127.0.0.1 as bench/run.py does, then, each round with a scratch
home, Trelvane or the limit (bench/minimal.cpp). "start" starts it with the address of a small
page; "navigate" starts it with none, types the address and presses Enter. From the moment the
page's title shows, the CPU time of each process of the tree is counted for the seconds given,
and printed by process, with the medians over the rounds. With --perf the whole run is recorded
with `perf record -g` (linux-perf, installed when missing) on the monotonic clock, and the report
covers one span of it (--span): those seconds, exec to the window's map, or exec to the title;
it lists the top libraries and symbols by their own samples, by process (at the default 2000
samples a second, one sample is half a millisecond). Build the programs first: bench/run.py does,
into build-bench/.
"""
import argparse
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run as bench  # noqa: E402


def install_perf():
    if shutil.which("perf"):
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    subprocess.run(sudo + ["apt-get", "install", "-y", "linux-perf"], check=True,
                   env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


def names(root):
    result = {}
    for pid in bench.tree(root):
        try:
            with open("/proc/%d/comm" % pid) as f:
                result[pid] = f.read().strip()
        except OSError:
            pass
    return result


def by_process(root, before):
    """CPU seconds of each process of the tree since before, by process name."""
    now = bench.cpu(root)
    comm = names(root)
    result = {}
    for (pid, task), value in now.items():
        name = comm.get(pid, str(pid))
        result[name] = result.get(name, 0) + value - before.get((pid, task), 0)
    return result


def command(program, url, with_address):
    address = [url("/small.html")] if with_address else []
    if program == "trelvane":
        return [bench.binary("src", "app", "trelvane")] + address
    if with_address:
        return [bench.binary("bench", "bench_minimal"), "--compositing=off"] + address
    return [bench.binary("bench", "bench_minimal"), "--compositing=off", "--on-enter",
            url("/small.html")]


def one_round(args, display, url, home, perf_data):
    env = bench.scratch_env(display, home)
    display.drain()
    cmd = command(args.program, url, args.case == "start")
    if perf_data:
        cmd = ["perf", "record", "-q", "-k", "CLOCK_MONOTONIC", "-F", str(args.frequency),
               "--call-graph", "dwarf,16384" if args.dwarf else "fp", "-o", perf_data, "--"] + cmd
    output = open(os.path.join(home, "output.txt"), "w")
    began = time.monotonic_ns()
    proc = subprocess.Popen(cmd, env=env, stdout=output, stderr=subprocess.STDOUT)
    pids = {proc.pid}

    def ours(event):
        nonlocal pids
        if event[3] and event[3] not in pids:
            pids = set(bench.tree(proc.pid))
        return event[3] in pids

    try:
        titles = {}

        def mapped(event):
            if event[0] == "title":
                titles[event[1]] = event[4]
            return ours(event) and event[0] == "map" and titles.get(event[1]) != bench.TIP_TITLE

        shown = display.wait_event(mapped, 60)
        if args.case == "navigate":
            time.sleep(1.0)
            display.probe("focus", str(shown[1]))
            if args.program == "trelvane":
                display.probe("key", "alt+i")
                display.probe("key", "ctrl+a")
                display.probe("type", url("/small.html"))
            time.sleep(0.3)
            display.drain()
            display.probe("key", "Return")
        title = display.wait_event(
            lambda e: ours(e) and e[0] == "title" and e[4] == "Piccola", 60)
        before = bench.cpu(proc.pid)
        time.sleep(max(0.0, title[2] / 1e9 + args.seconds - time.monotonic()))
        spent = by_process(proc.pid, before)
        return spent, {"exec": began, "map": shown[2], "title": title[2]}
    finally:
        if perf_data:
            # perf writes its file when the program ends: end the program, not perf.
            for pid in reversed(bench.tree(proc.pid)[1:]):
                try:
                    os.kill(pid, 9)
                except OSError:
                    pass
            proc.wait()
        else:
            bench.stop(proc)
        output.close()


def report(perf_data, begin_ns, end_ns, top):
    window = "%.6f,%.6f" % (begin_ns / 1e9, end_ns / 1e9)
    print("perf report -i %s --time %s" % (perf_data, window))
    base = ["perf", "report", "-i", perf_data, "--stdio", "--no-children", "-n", "--time", window,
            "--percent-limit", "0.7"]
    for sort in ("comm,dso", "comm,dso,sym"):
        out = subprocess.run(base + ["--sort", sort, "-g", "none"], capture_output=True,
                             text=True).stdout
        lines = [line for line in out.splitlines() if line.strip() and not line.startswith("#")]
        print("\n".join(lines[:top]))
        print()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", choices=["trelvane", "limit"], default="trelvane")
    parser.add_argument("--case", choices=["start", "navigate"], default="start")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--perf", action="store_true", help="record with perf and report")
    parser.add_argument("--dwarf", action="store_true", help="with --perf: DWARF call graphs")
    parser.add_argument("--span", choices=["after", "map", "load"], default="after",
                        help="with --perf, what the report covers: the seconds after the title "
                        "(after), exec to the window's map (map) or exec to the title (load)")
    parser.add_argument("--frequency", type=int, default=2000)
    parser.add_argument("--top", type=int, default=40)
    parser.add_argument("--build-dir", default=bench.BUILD)
    parser.add_argument("--keep", help="with --perf: keep the recordings in this folder")
    args = parser.parse_args()
    bench.TREE = os.path.abspath(args.build_dir)
    if args.perf:
        install_perf()
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
    probe = bench.binary("bench", "bench_xprobe")
    if probe is None:
        sys.exit("bench_xprobe is not built in %s" % bench.TREE)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), bench.Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]

    def url(path):
        return "http://127.0.0.1:%d%s" % (port, path)

    work = tempfile.mkdtemp(prefix="trelvane-profile-")
    display = bench.Display(probe)
    totals = {}
    try:
        for number in range(args.rounds):
            home = tempfile.mkdtemp(dir=work)
            perf_data = None
            if args.perf:
                perf_data = os.path.join(args.keep or work, "%s-%s-%d.data" % (
                    args.program, args.case, number + 1))
            spent, times = one_round(args, display, url, home, perf_data)
            print("round %d: map %.0f ms, title %.0f ms; after the title %.3f s: %s" % (
                number + 1, (times["map"] - times["exec"]) / 1e6,
                (times["title"] - times["exec"]) / 1e6, sum(spent.values()), ", ".join(
                    "%s %.3f" % item for item in sorted(spent.items(), key=lambda i: -i[1]))))
            for name, value in spent.items():
                totals.setdefault(name, []).append(value)
            if perf_data:
                span = {"after": (times["title"], times["title"] + args.seconds * 1e9),
                        "map": (times["exec"], times["map"]),
                        "load": (times["exec"], times["title"])}[args.span]
                report(perf_data, span[0], span[1], args.top)
            time.sleep(0.3)
    finally:
        display.close()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print("median by process over %d rounds:" % args.rounds)
    for name, values in sorted(totals.items(), key=lambda i: -sorted(i[1])[len(i[1]) // 2]):
        print("  %-24s %.3f s" % (name, sorted(values)[len(values) // 2]))


if __name__ == "__main__":
    main()
