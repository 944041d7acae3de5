#!/usr/bin/env python3
"""Times zorbx against the cost of reading a movie once and writing its images once.

Builds zorbx and the movie generator, makes a large movie of 1920x1080
pictures and a movie of many small pictures in a temporary folder, checks
that zorbx writes exactly the images that the generator put in, then runs
zorbx and the floor for each movie, interleaved, and prints median wall
times, their ratio, MB/s, images/s and peak resident memory.

The floor for the large movie is dd with 128 KiB blocks (the bytes read into
memory and written once); for the small-images movie it is split of the same
bytes into as many files as the movie has images. A third row cuts the large
movie into as many files as it has images with one read and one write each:
the least that writing that many files costs, whatever the program. The
compressed movie is the large one as CWS (zlib, level 6); its floor is zlib
alone inflating it into one buffer.

    python3 bench/bench.py                # 200 MB and 10,000 images, 7 runs
    python3 bench/bench.py --mb 50 --runs 5
"""

import argparse
import filecmp
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Aims: zorbx's time over the floor's, by movie, and its peak memory.
RATIO_TARGETS = {"large": 1.2, "small": 0.6, "compressed": 1.2}
RSS_TARGET_MIB = 4.0

# The built programs, by name.
TOOLS = {}


def build(build_dir):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(os.cpu_count() or 1),
                    "--target", "zorbx", "make_bench_movie", "file_per_image", "inflate_only", "timed_run"],
                   check=True, stdout=subprocess.DEVNULL)


def run(argv):
    """Runs one program through timed_run, its output discarded; gives (seconds, peak KiB)."""
    done = subprocess.run([TOOLS["timed_run"]] + argv, capture_output=True, text=True)
    fields = done.stdout.split()
    if done.returncode != 0 or len(fields) != 3 or fields[2] != "0":
        sys.exit(f"{os.path.basename(argv[0])} failed: {done.stdout.strip()} {done.stderr.strip()}")
    return float(fields[0]), int(fields[1])


def empty_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)


class Movie:
    def __init__(self, work, kind, amount):
        self.kind = kind
        self.folder = os.path.join(work, kind)
        self.expected = os.path.join(work, kind + "-expected")
        self.floor_out = os.path.join(work, kind + "-floor")
        self.path = os.path.join(self.folder, kind + ".swf")
        for folder in (self.folder, self.expected, self.floor_out):
            os.makedirs(folder)
        generated = kind if kind != "compressed" else "large"
        subprocess.run([TOOLS["make_bench_movie"], generated, self.path, str(amount), self.expected],
                       check=True, stdout=subprocess.DEVNULL)
        if kind == "compressed":
            with open(self.path, "rb") as plain:
                movie = plain.read()
            with open(self.path, "wb") as packed:
                packed.write(b"CWS" + movie[3:8] + zlib.compress(movie[8:], 6))
        self.size = os.path.getsize(self.path)
        self.images = len(os.listdir(self.expected))
        if kind == "compressed":
            self.commands = [("zorbx -z", self.clean_images, [TOOLS["zorbx"], "-z", self.path])]
        else:
            self.commands = [("zorbx", self.clean_images, [TOOLS["zorbx"], self.path])]
        if kind == "compressed":
            self.commands.append(("zlib inflate (floor)", self.clean_floor, [TOOLS["inflate_only"], self.path]))
        elif kind == "large":
            copy = os.path.join(self.floor_out, "copy")
            self.commands.append(("dd bs=128K (floor)", self.clean_floor,
                                  ["dd", "if=" + self.path, "of=" + copy, "bs=128K", "status=none"]))
            self.commands.append((f"{self.images} files, 1 write each", self.clean_floor,
                                  [TOOLS["file_per_image"], self.path, str(self.images), self.floor_out]))
        else:
            # Enough suffix letters for that many pieces, as split wants them.
            letters = 2
            while 26 ** letters < self.images:
                letters += 1
            self.commands.append((f"split -n {self.images} (floor)", self.clean_floor,
                                  ["split", "-n", str(self.images), "-a", str(letters), self.path,
                                   os.path.join(self.floor_out, "x")]))

    def clean_images(self):
        for name in os.listdir(self.folder):
            if name.endswith(".jpg"):
                os.remove(os.path.join(self.folder, name))

    def clean_floor(self):
        empty_folder(self.floor_out)

    def check(self):
        """Runs zorbx once: its files must be the generator's images, byte for byte."""
        self.clean_images()
        run(self.commands[0][2])
        written = sorted(n for n in os.listdir(self.folder) if n.endswith(".jpg"))
        expected = sorted(os.listdir(self.expected))
        if written != expected:
            sys.exit(f"{self.kind}: zorbx wrote {len(written)} images, the movie holds {len(expected)}")
        _, mismatch, errors = filecmp.cmpfiles(self.folder, self.expected, expected, shallow=False)
        if mismatch or errors:
            sys.exit(f"{self.kind}: images differ from the generator's: {(mismatch + errors)[:5]}")
        self.clean_images()
        return len(written)

    def measure(self, runs):
        """Interleaved runs, the order turned each time; gives (seconds, peak KiB) lists."""
        times = {label: [] for label, _, _ in self.commands}
        peaks = {label: [] for label, _, _ in self.commands}
        for r in range(runs):
            turn = r % len(self.commands)
            for label, clean, argv in self.commands[turn:] + self.commands[:turn]:
                clean()
                seconds, peak = run(argv)
                times[label].append(seconds)
                peaks[label].append(peak)
        for _, clean, _ in self.commands:
            clean()
        return times, peaks


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="build folder (default: build)")
    parser.add_argument("--no-build", action="store_true", help="use the programs already built")
    parser.add_argument("--mb", type=int, default=200, help="size of the large movie in MB (default: 200)")
    parser.add_argument("--images", type=int, default=10000,
                        help="images in the small-images movie (default: 10000)")
    parser.add_argument("--runs", type=int, default=7, help="timed runs of each program (default: 7)")
    parser.add_argument("--workdir",
                        help="where to make the temporary folder for the movies (default: TMPDIR or /tmp)")
    args = parser.parse_args()
    if not (1 <= args.mb <= 4000 and 1 <= args.images <= 65535 and args.runs >= 1):
        parser.error("--mb must be 1 to 4000, --images 1 to 65535, --runs at least 1")

    build_dir = os.path.abspath(args.build)
    if not args.no_build:
        build(build_dir)
    TOOLS["zorbx"] = os.path.join(build_dir, "zorbx")
    for name in ("make_bench_movie", "file_per_image", "inflate_only", "timed_run"):
        TOOLS[name] = os.path.join(build_dir, "bench", name)

    work = tempfile.mkdtemp(prefix="zorbx-bench-", dir=args.workdir)
    try:
        movies = [Movie(work, "large", args.mb), Movie(work, "small", args.images),
                  Movie(work, "compressed", args.mb)]
        for movie in movies:
            checked = movie.check()
            print(f"{movie.kind}: zorbx wrote the {checked} images of the movie exactly")
        results = [(movie, *movie.measure(args.runs)) for movie in movies]
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print()
    print(f"{os.cpu_count()} cores, {args.runs} interleaved runs each, median wall times")
    header = f"{'movie':<10} {'MB':>7} {'images':>6}  {'program':<26} {'median s':>9} {'ratio':>6} " \
             f"{'MB/s':>7} {'images/s':>9} {'peak RSS':>10}"
    print(header)
    print("-" * len(header))
    verdicts = []
    for movie, times, peaks in results:
        medians = {label: statistics.median(values) for label, values in times.items()}
        floor = medians[movie.commands[1][0]]
        for i, (label, _, _) in enumerate(movie.commands):
            seconds = medians[label]
            first = i == 0
            # Images per second only for zorbx: the floors write pieces, not images.
            print(f"{movie.kind if first else '':<10} {f'{movie.size / 1e6:.1f}' if first else '':>7} "
                  f"{movie.images if first else '':>6}  {label:<26} {seconds:>9.3f} {seconds / floor:>5.2f}x "
                  f"{movie.size / 1e6 / seconds:>7.0f} {f'{movie.images / seconds:.0f}' if first else '-':>9} "
                  f"{max(peaks[label]) / 1024:>6.2f} MiB")
        zorbx = movie.commands[0][0]
        ratio = medians[zorbx] / floor
        peak = max(peaks[zorbx]) / 1024
        aim = RATIO_TARGETS[movie.kind]
        verdicts.append(f"{movie.kind}: zorbx/floor {ratio:.2f} (aim <= {aim}) "
                        f"{'met' if ratio <= aim else 'NOT met'}; "
                        f"peak RSS {peak:.2f} MiB (aim <= {RSS_TARGET_MIB:.0f} MiB) "
                        f"{'met' if peak <= RSS_TARGET_MIB else 'NOT met'}")
    print()
    for verdict in verdicts:
        print(verdict)


if __name__ == "__main__":
    main()
