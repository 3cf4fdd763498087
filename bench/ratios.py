#!/usr/bin/env python3
"""Runs benchmark programs and prints the ratios that matter as a Markdown table.

Every ratio pairs two benchmarks of the same run, so it holds on any machine
and under load:

  Evaluate / hand-written          BM_Evaluate/En      / BM_HandWritten/En
  Evaluate (value) / fast          BM_EvaluateValue/En / BM_HandWrittenFast/En
  (SetX + Evaluate) / hand-written BM_SetXEvaluate/En  / BM_HandWrittenRing/En
  point in a block - fast          BM_PointsInBlocks/En PerPoint - BM_HandWrittenFastRing/En
                                   (and BM_RoundXRing, the rounding of x a point adds)
  muparser / hand-written          BM_MuParser/En      / BM_HandWritten/En
  Evaluate (value) / muparser      BM_EvaluateValue/En / BM_MuParser/En
  drawing / FillRect               BM_DrawSine         / BM_FillRect
  flood fill / FillRect            BM_FloodFillFresh   / BM_FillRect
  PNG / FillRect                   BM_SavePng          / BM_FillRect
  widget redraw / FillRect         BM_WidgetRedraw     / BM_FillRectFullHd
  curve point - hand-written       BM_DrawCurve PerPoint - BM_HandWrittenSine
  hand-written drawing point - hand-written
                                   BM_HandWrittenDrawing PerPoint - BM_HandWrittenSine
  quorvane html links / lxml       BM_HtmlLinksCommand / BM_LxmlLinks, processor
                                   time (CpuSeconds) and peak memory (PeakKiB)

and the complexity fits of BM_CreateTreeOfChain: time (Google Benchmark's
own fit) and peak memory (the PeakBytes counter, fitted here the same way).
Evaluate (value) of E1, a constant once folded, is the fixed cost of a call;
BM_CreateTreeShort reports the heap allocations of building a short text.

Times are CPU times, which other processes on the machine disturb less than
wall-clock times. With --repetitions N the medians of the repetitions are used,
and the repetitions of all benchmarks run in a random order among one another,
so that a slow spell of the machine falls on both sides of a ratio alike.

    bench/ratios.py build/bench/parser_bench build/bench/plot_bench build/bench/html_bench
    bench/ratios.py --repetitions 5 --min-time 0.2 build/bench/parser_bench
"""

import argparse
import json
import math
import re
import subprocess
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
CASES = ["E1", "E2", "E3", "E4", "E5"]
CHAIN = "BM_CreateTreeOfChain"


def run(program, repetitions, min_time, benchmark_filter):
    command = [program, "--benchmark_format=json"]
    if repetitions > 1:
        command += [
            f"--benchmark_repetitions={repetitions}",
            "--benchmark_report_aggregates_only=true",
            "--benchmark_enable_random_interleaving=true",
        ]
    if min_time:
        command.append(f"--benchmark_min_time={min_time}")
    if benchmark_filter:
        command.append(f"--benchmark_filter={benchmark_filter}")
    print(f"running {' '.join(command)}", file=sys.stderr)
    done = subprocess.run(command, stdout=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit(f"{program} failed with status {done.returncode}")
    return json.loads(done.stdout)["benchmarks"]


def collect(records, repetitions):
    """Name -> record: the plain runs, or the medians with repetitions; and
    the complexity fits, by run name and aggregate (BigO, RMS)."""
    runs, fits = {}, {}
    for record in records:
        if record.get("error_occurred"):
            print(f"{record['name']}: {record.get('error_message', 'error')}", file=sys.stderr)
            continue
        aggregate = record.get("aggregate_name")
        # Benchmarks that time themselves carry a suffix that says so.
        run_name = record["run_name"].removesuffix("/manual_time")
        if aggregate in ("BigO", "RMS"):
            fits.setdefault(run_name, {})[aggregate] = record
        elif repetitions > 1 and aggregate == "median":
            runs[run_name] = record
        elif repetitions <= 1 and record.get("run_type", "iteration") == "iteration":
            runs[record["name"].removesuffix("/manual_time")] = record
    return runs, fits


def time_ns(record):
    return record["cpu_time"] * UNIT_NS[record.get("time_unit", "ns")]


def fit(points):
    """The least-squares fit y = c * f(n) over the usual complexity classes,
    the one with the smallest RMS (relative to the mean) winning, as Google
    Benchmark fits times."""
    classes = [
        ("(1)", lambda n: 1.0),
        ("N", lambda n: n),
        ("NlgN", lambda n: n * math.log2(n)),
        ("N^2", lambda n: n * n),
        ("N^3", lambda n: n * n * n),
    ]
    mean = sum(y for _, y in points) / len(points)
    best = None
    for name, f in classes:
        fs = [f(n) for n, _ in points]
        coefficient = sum(fi * y for fi, (_, y) in zip(fs, points)) / sum(fi * fi for fi in fs)
        rms = math.sqrt(sum((y - coefficient * fi) ** 2 for fi, (_, y) in zip(fs, points)) / len(points))
        rms = rms / mean if mean else 0.0
        if best is None or rms < best[2]:
            best = (name, coefficient, rms)
    return best


def chain_points(runs, counter):
    points = []
    for name, record in runs.items():
        match = re.fullmatch(re.escape(CHAIN) + r"/(\d+)", name)
        if match and counter in record:
            n = record.get("complexity_n") or int(match.group(1))
            points.append((float(n), float(record[counter])))
    return sorted(points)


def ns(value):
    return f"{value:.1f} ns" if value < 1e5 else f"{value / 1e6:.3f} ms"


def table(runs, fits):
    rows = []

    def ratio(label, over, under):
        if over in runs and under in runs:
            a, b = time_ns(runs[over]), time_ns(runs[under])
            rows.append((label, f"{a / b:.2f}", f"{ns(a)} / {ns(b)}"))

    for case in CASES:
        ratio(f"Evaluate / hand-written, {case}", f"BM_Evaluate/{case}", f"BM_HandWritten/{case}")
    for case in CASES:
        ratio(f"Evaluate (value) / fast hand-written, {case}", f"BM_EvaluateValue/{case}",
              f"BM_HandWrittenFast/{case}")
    if "BM_EvaluateValue/E1" in runs:
        rows.append(("Evaluate (value) of E1, a folded constant: the fixed cost",
                     ns(time_ns(runs["BM_EvaluateValue/E1"])), "BM_EvaluateValue/E1"))
    for case in CASES:
        block, hand = f"BM_PointsInBlocks/{case}", f"BM_HandWrittenFastRing/{case}"
        if block in runs and hand in runs and "PerPoint" in runs[block]:
            point = runs[block]["PerPoint"] * 1e9  # the counter is in seconds
            rows.append((f"point in a block (SetXValue + evaluation) - fast hand-written, {case}",
                         f"{point - time_ns(runs[hand]):.1f} ns", f"{ns(point)} - {ns(time_ns(runs[hand]))}"))
    if "BM_RoundXRing" in runs:
        rows.append(("x rounded to 8 decimals, per point (in the block's points, not in the hand-written)",
                     ns(time_ns(runs["BM_RoundXRing"])), "BM_RoundXRing"))
    for case in CASES:
        over, under = f"BM_SetXEvaluate/{case}", f"BM_HandWrittenRing/{case}"
        ratio(f"(SetX + Evaluate) / hand-written, {case}", over, under)
        if over in runs and under in runs:
            a, b = time_ns(runs[over]), time_ns(runs[under])
            rows.append((f"(SetX + Evaluate) - hand-written, {case}", f"{a - b:.1f} ns", f"{ns(a)} - {ns(b)}"))
    for case in CASES:
        ratio(f"muparser / hand-written, {case}", f"BM_MuParser/{case}", f"BM_HandWritten/{case}")
    for case in CASES:
        ratio(f"Evaluate (value) / muparser, {case}", f"BM_EvaluateValue/{case}", f"BM_MuParser/{case}")
    if "BM_CreateTreeShort" in runs and "AllocationsPerTree" in runs["BM_CreateTreeShort"]:
        rows.append(("CreateTree of short texts: heap allocations per tree",
                     f"{runs['BM_CreateTreeShort']['AllocationsPerTree']:.2f}",
                     f"{ns(time_ns(runs['BM_CreateTreeShort']))} per tree"))

    ratio("drawing / FillRect (640x480, sin(x), empty step)", "BM_DrawSine", "BM_FillRect")
    ratio("flood fill of a fresh area / FillRect (640x480)", "BM_FloodFillFresh", "BM_FillRect")
    ratio("PNG of a 640x480 plot / FillRect", "BM_SavePng", "BM_FillRect")
    ratio("widget redraw / FillRect (1920x1080, five curves)", "BM_WidgetRedraw", "BM_FillRectFullHd")
    ratio("widget redraw and paint / FillRect (1920x1080)", "BM_WidgetRedrawAndPaint", "BM_FillRectFullHd")
    for name, label in (("BM_WidgetRedraw", "widget redraw"), ("BM_WidgetRedrawAndPaint", "widget redraw and paint")):
        if name in runs:
            rows.append((f"{label}, five curves, 1920x1080", f"{time_ns(runs[name]) / 1e6:.2f} ms", "a 60 Hz frame is 16.7 ms"))
    if "BM_DrawCurve" in runs and "BM_HandWrittenSine" in runs and "PerPoint" in runs["BM_DrawCurve"]:
        point = runs["BM_DrawCurve"]["PerPoint"] * 1e9  # the counter is in seconds
        hand = time_ns(runs["BM_HandWrittenSine"])
        rows.append(("curve point - hand-written sin(x)", f"{point - hand:.1f} ns", f"{ns(point)} - {ns(hand)}"))
        if "BM_HandWrittenDrawing" in runs and "PerPoint" in runs["BM_HandWrittenDrawing"]:
            drawn = runs["BM_HandWrittenDrawing"]["PerPoint"] * 1e9
            rows.append(("hand-written drawing point - hand-written sin(x)", f"{drawn - hand:.1f} ns",
                         f"{ns(drawn)} - {ns(hand)}"))

    peer = [runs.get(name, {}) for name in ("BM_HtmlLinksCommand", "BM_LxmlLinks")]
    if all("CpuSeconds" in record and "PeakKiB" in record for record in peer):
        ours, lxml = peer
        rows.append(("quorvane html links / lxml, 10 MB page, processor time",
                     f"{ours['CpuSeconds'] / lxml['CpuSeconds']:.2f}",
                     f"{ours['CpuSeconds']:.3f} s / {lxml['CpuSeconds']:.3f} s"))
        rows.append(("quorvane html links / lxml, 10 MB page, peak memory",
                     f"{ours['PeakKiB'] / lxml['PeakKiB']:.2f}",
                     f"{ours['PeakKiB'] / 1024:.0f} MiB / {lxml['PeakKiB'] / 1024:.0f} MiB"))

    chain = fits.get(CHAIN, {})
    if "BigO" in chain:
        big_o = chain["BigO"]
        rms = chain.get("RMS", {}).get("rms")
        unit = big_o.get("time_unit", "ns")
        coefficient = big_o["cpu_coefficient"] * UNIT_NS[unit]
        shown = f"RMS {rms * 100:.0f} %" if rms is not None else ""
        rows.append(("tree construction time, fit", f"O({big_o['big_o']})".replace("O((1))", "O(1)"),
                     f"{coefficient:.3g} ns * {big_o['big_o']}, {shown}"))
    for counter, label in (("PeakBytes", "tree construction peak memory, fit"),
                           ("AllocatedBytes", "tree construction bytes allocated, fit")):
        points = chain_points(runs, counter)
        if len(points) >= 2:
            name, coefficient, rms = fit(points)
            largest = points[-1]
            rows.append((label, f"O({name})".replace("O((1))", "O(1)"),
                         f"{coefficient:.3g} B * {name}, RMS {rms * 100:.0f} %; "
                         f"{largest[1]:.0f} B at N = {largest[0]:.0f}"))
    points = [(n, time_ns(runs[f"{CHAIN}/{int(n)}"])) for n, _ in chain_points(runs, "PeakBytes")
              if f"{CHAIN}/{int(n)}" in runs]
    if points:
        rows.append(("tree construction time, longest chain", ns(points[-1][1]), f"N = {points[-1][0]:.0f}"))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("programs", nargs="+", help="benchmark programs to run")
    parser.add_argument("--repetitions", type=int, default=1, help="repetitions per benchmark (medians are used)")
    parser.add_argument("--min-time", help="--benchmark_min_time for every benchmark, e.g. 0.05")
    parser.add_argument("--filter", help="--benchmark_filter passed to every program")
    args = parser.parse_args()

    runs, fits = {}, {}
    for program in args.programs:
        program_runs, program_fits = collect(run(program, args.repetitions, args.min_time, args.filter),
                                             args.repetitions)
        runs.update(program_runs)
        fits.update(program_fits)

    rows = table(runs, fits)
    if not rows:
        sys.exit("none of the paired benchmarks ran")
    print("| measure | value | from (CPU time) |")
    print("|---|---:|---|")
    for label, value, detail in rows:
        print(f"| {label} | {value} | {detail} |")


if __name__ == "__main__":
    main()
