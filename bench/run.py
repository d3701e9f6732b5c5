#!/usr/bin/env python3
"""Benchmark plendrow against xsltproc, and against Xalan-C and Saxon-HE where
they are installed, on generated auction documents.

Every command runs as a whole process under /usr/bin/time. The processors take
turns: one warm-up run each, then the timed runs in rounds. Prints a Markdown
table per document size, and exits non-zero if any plendrow output was not
xsltproc's output followed by CR LF.

The parallel section runs each processor as a parallel build does: many runs
in one directory, a fixed number at a time, and times the whole batch. The
manpages section builds DocBook man pages the same way, one run per page.
"""

import argparse
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import generate_docbook
from pathlib import Path

BENCH = Path(__file__).resolve().parent
ROOT = BENCH.parent
SIZES = ["10k", "1m", "20m", "100m"]
PARALLEL_SIZES = ["10k", "1m"]
SECTIONS = ["single", "parallel", "docbook", "manpages"]
# The real-stylesheet section: a DocBook book rendered by the installed
# docbook-xsl, reached as xmlto and a2x reach it, through the XML catalog.
DOCBOOK_BYTES = 400_000
# The man-page build: refentry pages, each its own run named as the output,
# through docbook-xsl's manpages/docbook.xsl.
MAN_PAGES = 200
LARGE_SIZES = {"20m", "100m"}
STYLESHEETS = ["identity", "report", "grouping", "strings", "recursive", "queries"]
PEERS = ["Xalan-C", "Saxon-HE"]
SAXON_JARS = ["/usr/share/java/Saxon-HE.jar", "/usr/share/java/saxon-he.jar"]


class Processor:
    """An XSLT processor: a name, a version line, and how to run one transformation."""

    def __init__(self, name, command, version=""):
        self.name = name
        self.command = command  # (doc, stylesheet, output) -> argv
        self.version = version


class Runs:
    """What the runs of one processor on one stylesheet gave."""

    def __init__(self):
        self.ms = []
        self.mb = []
        self.failure = None  # the first problem seen, shown in the table
        self.warning = None  # the first line the processor wrote on stderr
        self.outputs = []  # the parallel section: every output of the checked batch


def first_line(argv):
    try:
        out = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
    except OSError:
        return ""
    lines = [line.strip() for line in out.splitlines() if line.strip()]
    return lines[0] if lines else ""


def find_processors(plendrow):
    mine = Processor("plendrow", lambda d, s, o: [str(plendrow), d, s, o])
    xsltproc = Processor("xsltproc", lambda d, s, o: ["xsltproc", "--nonet", "-o", o, s, d],
                         first_line(["xsltproc", "--version"]))
    peers = dict.fromkeys(PEERS)
    if shutil.which("xalan"):
        peers["Xalan-C"] = Processor("Xalan-C", lambda d, s, o: ["xalan", "-in", d, "-xsl", s, "-out", o],
                                     first_line(["xalan", "-v"]))
    jar = next((j for j in SAXON_JARS if os.path.exists(j)), None)
    if jar and shutil.which("java"):
        java = ["java", "-cp", jar]
        peers["Saxon-HE"] = Processor(
            "Saxon-HE", lambda d, s, o: java + ["net.sf.saxon.Transform", f"-s:{d}", f"-xsl:{s}", f"-o:{o}"],
            first_line(java + ["net.sf.saxon.Version"]))
    return mine, xsltproc, peers


def generator(args):
    """The bench_generate program: given, built by CMake, or compiled here."""
    if args.generator:
        return args.generator
    built = ROOT / "build" / "bin" / "bench_generate"
    if built.exists():
        return built
    source = BENCH / "generate_auction.cc"
    own = args.data / "bench_generate"
    if not own.exists() or own.stat().st_mtime < source.stat().st_mtime:
        compiler = os.environ.get("CXX", "c++")
        subprocess.run([compiler, "-std=c++17", "-O2", "-o", str(own), str(source)], check=True)
    return own


def document(size, args):
    doc = args.data / f"auction-{size}.xml"
    if not doc.exists():
        print(f"generating {doc}", file=sys.stderr)
        part = doc.with_suffix(".part")
        subprocess.run([str(generator(args)), size, str(part)], check=True)
        part.replace(doc)
    return doc


def run_once(argv, out, work):
    """Runs argv once; returns wall milliseconds, peak resident MB, exit code, stderr's start."""
    out.unlink(missing_ok=True)
    peak, err = work / "peak", work / "stderr"
    with open(err, "wb") as err_file:
        start = time.perf_counter()
        code = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", str(peak), *argv],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err_file).returncode
        ms = (time.perf_counter() - start) * 1000
    with open(err, "rb") as err_file:
        err_start = err_file.read(4096).decode(errors="replace")
    return ms, int(peak.read_text().split()[-1]) / 1024, code, err_start


def describe_mismatch(got, expected):
    same, step = 0, 1 << 16
    while same < min(len(got), len(expected)) and got[same:same + step] == expected[same:same + step]:
        same += step
    while same < min(len(got), len(expected)) and got[same] == expected[same]:
        same += 1
    return (f"{len(got)} bytes instead of {len(expected)}, first difference at byte {same}: "
            f"{got[same:same + 40]!r} instead of {expected[same:same + 40]!r}")


def docbook_book(args):
    doc = args.data / "docbook-book.xml"
    if not doc.exists():
        print(f"generating {doc}", file=sys.stderr)
        part = doc.with_suffix(".part")
        part.write_text(generate_docbook.book(DOCBOOK_BYTES), encoding="utf-8")
        part.replace(doc)
    return doc


def man_sources(args):
    """The refentry pages of the man-page build, generated once into the data folder."""
    pages = args.data / "manpages"
    names = [f"page{n:03d}" for n in range(1, MAN_PAGES + 1)]
    if not all((pages / f"{name}.xml").exists() for name in names):
        print(f"generating {pages}", file=sys.stderr)
        pages.mkdir(exist_ok=True)
        for number, name in enumerate(names, 1):
            (pages / f"{name}.xml").write_text(generate_docbook.refentry(number), encoding="utf-8")
    return pages, names


def run_make(rules, at_once, work):
    """Runs make -j at_once over the Makefile of `rules` in work; returns the wall milliseconds and
    the first failure seen (anything make or a run printed counts)."""
    (work / "Makefile").write_text("\n".join(rules) + "\n")
    start = time.perf_counter()
    done = subprocess.run(["make", "-s", f"-j{at_once}"], cwd=work, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    ms = (time.perf_counter() - start) * 1000
    if done.returncode != 0 or done.stdout:
        return ms, f"exit {done.returncode}: {done.stdout[:200].decode(errors='replace')}"
    return ms, None


def run_man_batch(processor, pages, names, sheet, at_once, work):
    """Builds every page in work/man/, which is not there yet, one run per page named as the
    output (a make target per page, make -j); returns the wall milliseconds of the whole build and
    the first failure seen."""
    shutil.rmtree(work / "man", ignore_errors=True)
    targets = [f"man/{name}.1" for name in names]
    rules = [f"all: {' '.join(targets)}", ".PHONY: all"]
    for name, target in zip(names, targets):
        rules += [f"{target}:", "\t" + shlex.join(processor.command(str(pages / f"{name}.xml"), sheet, target))]
    return run_make(rules, at_once, work)


def time_batches(runs, processors, batch, outputs):
    """Times batch(p) for each processor, taking turns; returns Runs by name. Round 0 is the
    warm-up, whose outputs() are kept to be checked."""
    results = {p.name: Runs() for p in processors}
    for round_number in range(runs + 1):
        for p in processors:
            ms, failure = batch(p)
            if failure and results[p.name].failure is None:
                results[p.name].failure = failure
            if round_number == 0:
                results[p.name].outputs = outputs()
            else:
                results[p.name].ms.append(ms)
    return results


def bench_man_pages(pages, names, at_once, runs, mine, xsltproc, work):
    """Times man-page builds of both processors, taking turns; returns Runs by name. Each page must
    be xsltproc's, byte for byte, with nothing else written."""
    sheet = str(BENCH / "stylesheets" / "docbook" / "man.xsl")
    results = time_batches(runs, (mine, xsltproc),
                           lambda p: run_man_batch(p, pages, names, sheet, at_once, work),
                           lambda: {f.name: f.read_bytes() for f in sorted((work / "man").glob("*"))})
    expected = results["xsltproc"].outputs
    if len(expected) != len(names):
        sys.exit(f"xsltproc made {len(expected)} man pages instead of {len(names)}")
    if results["plendrow"].failure is None and results["plendrow"].outputs != expected:
        results["plendrow"].failure = "a page differs from xsltproc's"
    return results


def bench_stylesheet(style, size, doc, runs, processors, work, sheet=None):
    """Times every processor on one stylesheet; returns their Runs by name."""
    sheet = sheet or str(BENCH / "stylesheets" / f"{style}.xsl")
    results = {p.name: Runs() for p in processors}
    expected = None
    for round_number in range(runs + 1):  # round 0 is the warm-up
        for p in processors:
            out = work / f"out-{p.name}"
            ms, mb, code, err = run_once(p.command(str(doc), sheet, str(out)), out, work)
            r = results[p.name]
            if round_number:
                r.ms.append(ms)
                r.mb.append(mb)
            if code:
                if p.name == "xsltproc":
                    sys.exit(f"xsltproc failed (exit {code}) on {style}.xsl with {doc}:\n{err}")
                r.failure = r.failure or f"FAILED (exit {code})"
                print(f"!!! {p.name} failed (exit {code}) on {style} {size}: {err.strip()[:300]}", file=sys.stderr)
            elif err.strip() and r.warning is None:
                r.warning = err.strip().splitlines()[0]
        if expected is None:
            expected = (work / "out-xsltproc").read_bytes() + b"\r\n"
        mine = results["plendrow"]
        got = (work / "out-plendrow").read_bytes() if (work / "out-plendrow").exists() else b""
        if got != expected and not mine.failure:
            mine.failure = "MISMATCH"
            print(f"!!! MISMATCH: plendrow's output for {style} {size} is not xsltproc's + CR LF: "
                  f"{describe_mismatch(got, expected)}", file=sys.stderr)
    return results


def run_batch(processor, doc, sheet, jobs, at_once, work):
    """Runs `jobs` transformations of doc in work, each to its own output, at_once at a time, as a
    parallel build does (a make pattern of one target per output, make -j); returns the wall
    milliseconds of the whole batch and the first failure seen."""
    for old in work.glob("out*.html"):
        old.unlink()
    targets = [f"out{i}.html" for i in range(jobs)]
    rules = [f"all: {' '.join(targets)}", ".PHONY: all"]
    for target in targets:
        rules += [f"{target}:", "\t" + shlex.join(processor.command(str(doc), sheet, target))]
    return run_make(rules, at_once, work)


def bench_parallel(style, doc, jobs, at_once, runs, mine, xsltproc, work):
    """Times batches of both processors, taking turns; returns Runs by name."""
    sheet = str(BENCH / "stylesheets" / f"{style}.xsl")
    results = time_batches(runs, (mine, xsltproc), lambda p: run_batch(p, doc, sheet, jobs, at_once, work),
                           lambda: [(work / f"out{i}.html").read_bytes() if (work / f"out{i}.html").exists()
                                    else None for i in range(jobs)])
    expected = results["xsltproc"].outputs[0]
    if results["plendrow"].failure is None and (
            expected is None or any(o != expected + b"\r\n" for o in results["plendrow"].outputs)):
        results["plendrow"].failure = "an output differs from xsltproc's followed by CR LF"
    return results


def parallel_table(title, runs, rows):
    lines = [f"### {title}, median of {runs} batch{'es' if runs > 1 else ''}", "",
             "| stylesheet | plendrow ms | xsltproc ms | ratio | output |", "|---|---:|---:|---:|---|"]
    for style, results in rows.items():
        mine, ref = results["plendrow"], results["xsltproc"]
        pms, xms = statistics.median(mine.ms), statistics.median(ref.ms)
        check = f"**{mine.failure}**" if mine.failure else ("**xsltproc: " + ref.failure + "**" if ref.failure else "ok")
        lines.append(f"| {style} | {ms_text(pms)} | {ms_text(xms)} | {pms / xms:.2f} | {check} |")
    return "\n".join(lines) + "\n"


def ms_text(ms):
    return f"{ms:.1f}" if ms < 100 else f"{ms:.0f}"


def peer_cells(mine, peer):
    if peer is None:
        return ["N/A", "N/A"]
    if peer.failure:
        return ["error", "error"]
    mark = " \\*" if peer.warning else ""
    ms, mb = statistics.median(peer.ms), statistics.median(peer.mb)
    return [f"{statistics.median(mine.ms) / ms:.2f} ({ms_text(ms)} ms){mark}",
            f"{statistics.median(mine.mb) / mb:.2f} ({mb:.0f} MB){mark}"]


def table(size, doc, runs, rows):
    """Markdown for one size; rows maps stylesheet -> Runs by processor name."""
    header = ["stylesheet", "plendrow ms", "xsltproc ms", "ratio", "plendrow peak MB", "xsltproc peak MB", "ratio"]
    for peer in PEERS:
        header += [f"time vs {peer}", f"memory vs {peer}"]
    header.append("output")
    lines = [f"### {size}: {doc.name}, {doc.stat().st_size / 1e6:.2f} MB, median of {runs} run{'s' if runs > 1 else ''}", "",
             "| " + " | ".join(header) + " |",
             "|---" + "|---:" * (len(header) - 2) + "|---|"]
    warned = {}
    for style, results in rows.items():
        mine, ref = results["plendrow"], results["xsltproc"]
        pms, xms = statistics.median(mine.ms), statistics.median(ref.ms)
        pmb, xmb = statistics.median(mine.mb), statistics.median(ref.mb)
        cells = [style, ms_text(pms), ms_text(xms), f"{pms / xms:.2f}", f"{pmb:.1f}", f"{xmb:.1f}", f"{pmb / xmb:.2f}"]
        for peer in PEERS:
            cells += peer_cells(mine, results.get(peer))
            if results.get(peer) and results[peer].warning and not results[peer].failure:
                warned.setdefault(peer, (results[peer].warning, []))[1].append(style)
        cells.append(f"**{mine.failure}**" if mine.failure else "ok")
        lines.append("| " + " | ".join(cells) + " |")
    for peer, (warning, styles) in warned.items():
        first_sentence = warning.split(". ")[0][:160]
        lines += ["", f"\\* {peer} wrote warnings for {', '.join(styles)}, the first: `{first_sentence}`"]
    return "\n".join(lines) + "\n"


def preface(processors, peers):
    found = [f"{p.name} ({p.version})" if p.version else p.name for p in processors]
    missing = [name for name, p in peers.items() if p is None]
    lines = ["Ratios are plendrow's figure divided by the other processor's: below 1 means plendrow took less "
             "time or memory. Times are medians of the wall time of whole processes, memory the peak resident "
             "set size; the output column checks plendrow's output against xsltproc's followed by CR LF.", "",
             f"Processors: {'; '.join(found)}." + (f" Not installed: {', '.join(missing)}." if missing else ""),
             f"Machine: {os.cpu_count()} CPUs."]
    return "\n".join(lines) + "\n"


def chosen(text, allowed, parser, option):
    names = [n for n in text.split(",") if n]
    bad = [n for n in names if n not in allowed]
    if bad or not names:
        parser.error(f"{option}: choose from {','.join(allowed)}")
    return names


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--plendrow", type=Path, default=ROOT / "build" / "bin" / "plendrow",
                        help="the plendrow program (default: build/bin/plendrow)")
    parser.add_argument("--sizes", default=",".join(SIZES), help="comma-separated document sizes")
    parser.add_argument("--stylesheets", default=",".join(STYLESHEETS), help="comma-separated stylesheet names")
    parser.add_argument("--runs", type=int, help="timed runs of each command (default 5; 3 for 20m and 100m)")
    parser.add_argument("--data", type=Path, default=ROOT / "build" / "bench-data",
                        help="folder of the generated documents, kept between runs (default: build/bench-data)")
    parser.add_argument("--generator", type=Path,
                        help="the bench_generate program (default: build/bin/bench_generate, else compiled "
                             "into the data folder)")
    parser.add_argument("--out", type=Path, help="also write the Markdown to this file")
    parser.add_argument("--sections", default=",".join(SECTIONS),
                        help="comma-separated sections: single (one run at a time, every size), parallel "
                             "(batches in one directory, of the 10k and 1m documents among --sizes), docbook "
                             "(a DocBook book through docbook-xsl) and manpages (a build of DocBook man pages, "
                             "one run per page)")
    parser.add_argument("--at-once", type=int, default=os.cpu_count(),
                        help="runs at a time in the parallel section (default: the number of CPUs)")
    parser.add_argument("--jobs", type=int, help="runs in each batch of the parallel section (default: 8 times --at-once)")
    args = parser.parse_args()
    sizes = chosen(args.sizes, SIZES, parser, "--sizes")
    styles = chosen(args.stylesheets, STYLESHEETS, parser, "--stylesheets")
    sections = chosen(args.sections, SECTIONS, parser, "--sections")
    if args.at_once < 1 or (args.jobs is not None and args.jobs < 1):
        parser.error("--at-once and --jobs must be at least 1")
    jobs = args.jobs or 8 * args.at_once
    if args.runs is not None and args.runs < 1:
        parser.error("--runs must be at least 1")
    plendrow = args.plendrow.resolve()
    if not os.access(plendrow, os.X_OK):
        parser.error(f"no plendrow program at {plendrow}: build it or pass --plendrow PATH")
    for needed, package in [("/usr/bin/time", "time"), (shutil.which("xsltproc"), "xsltproc"),
                            (shutil.which("make"), "make")]:
        if not needed or not os.access(needed, os.X_OK):
            parser.error(f"needs {needed or package}: apt-get install {package}")
    # The parallel section runs its batches from a directory of their own.
    args.data = args.data.resolve()
    args.data.mkdir(parents=True, exist_ok=True)

    mine, xsltproc, peers = find_processors(plendrow)
    processors = [mine, xsltproc] + [p for p in peers.values() if p]
    markdown = preface(processors, peers)
    print(markdown, flush=True)
    failed = False
    for size in sizes if "single" in sections else []:
        doc = document(size, args)
        runs = args.runs or (3 if size in LARGE_SIZES else 5)
        rows = {}
        for style in styles:
            with tempfile.TemporaryDirectory(prefix="plendrow-bench-") as work:
                rows[style] = bench_stylesheet(style, size, doc, runs, processors, Path(work))
            mine_runs = rows[style]["plendrow"]
            failed = failed or mine_runs.failure is not None
            summary = ", ".join(f"{name} {ms_text(statistics.median(r.ms))} ms" for name, r in rows[style].items())
            print(f"[{size}] {style}: {summary}", file=sys.stderr, flush=True)
        section = table(size, doc, runs, rows)
        print(section, flush=True)
        markdown += "\n" + section
        if args.out:
            args.out.write_text(markdown)
    for size in [s for s in sizes if s in PARALLEL_SIZES] if "parallel" in sections else []:
        doc = document(size, args)
        runs = args.runs or 3
        rows = {}
        for style in styles:
            with tempfile.TemporaryDirectory(prefix="plendrow-bench-") as work:
                rows[style] = bench_parallel(style, doc, jobs, args.at_once, runs, mine, xsltproc, Path(work))
            failed = failed or rows[style]["plendrow"].failure is not None
            summary = ", ".join(f"{name} {ms_text(statistics.median(r.ms))} ms" for name, r in rows[style].items())
            print(f"[parallel {size}] {style}: {summary}", file=sys.stderr, flush=True)
        section = parallel_table(f"parallel {size}: {jobs} runs of {doc.name} in one directory, "
                                 f"{args.at_once} at a time", runs, rows)
        print(section, flush=True)
        markdown += "\n" + section
        if args.out:
            args.out.write_text(markdown)
    if "docbook" in sections:
        # Only xsltproc reads the stylesheet's http: URI offline through the
        # catalog, as plendrow does; the peers would fetch it.
        doc = docbook_book(args)
        runs = args.runs or 5
        sheet = str(BENCH / "stylesheets" / "docbook" / "html.xsl")
        with tempfile.TemporaryDirectory(prefix="plendrow-bench-") as work:
            results = bench_stylesheet("docbook html", "docbook", doc, runs, [mine, xsltproc], Path(work), sheet)
        failed = failed or results["plendrow"].failure is not None
        summary = ", ".join(f"{name} {ms_text(statistics.median(r.ms))} ms" for name, r in results.items())
        print(f"[docbook] html: {summary}", file=sys.stderr, flush=True)
        section = table("docbook", doc, runs, {"docbook-xsl html/docbook.xsl": results})
        print(section, flush=True)
        markdown += "\n" + section
        if args.out:
            args.out.write_text(markdown)
    if "manpages" in sections:
        pages, names = man_sources(args)
        runs = args.runs or 3
        with tempfile.TemporaryDirectory(prefix="plendrow-bench-") as work:
            results = bench_man_pages(pages, names, args.at_once, runs, mine, xsltproc, Path(work))
        failed = failed or results["plendrow"].failure is not None
        summary = ", ".join(f"{name} {ms_text(statistics.median(r.ms))} ms" for name, r in results.items())
        print(f"[manpages] {summary}", file=sys.stderr, flush=True)
        section = parallel_table(f"manpages: {len(names)} DocBook refentry pages, one run per page named as "
                                 f"the output, {args.at_once} at a time", runs,
                                 {"docbook-xsl manpages/docbook.xsl": results})
        print(section, flush=True)
        markdown += "\n" + section
        if args.out:
            args.out.write_text(markdown)
    if failed:
        print("!!! plendrow failed or its output did not match xsltproc's (see the output column)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
