#!/usr/bin/env python3
"""Times zorbx against the cost of reading a movie once and writing its images once.

Builds zorbx and the movie generator, makes its movies in a temporary
folder, checks that zorbx writes exactly what each one holds, then runs
zorbx and the floor for each row, interleaved, and prints median wall
times, their ratio, MB/s, images/s, peak resident memory and whether each
aim is met. Every run writes into a folder made for it alone, empty, made
and removed outside the time taken: a folder that once held many files
is faster to fill again, and no program may gain from that.

  large       1920x1080 pictures (DefineBits sharing one JPEGTables tag, and
              DefineBitsJPEG2), against dd with 128 KiB blocks and against
              cutting the movie into one file per image with one write each;
  small       many pictures of a few KB, against split into as many files;
  compressed  the large movie as CWS (zlib, level 6), zorbx -z against zlib
              alone inflating it into one buffer;
  1080p       a movie that ffmpeg's own swf muxer writes from its MJPEG
              frames (every frame a DefineBitsJPEG2 tag under id 0, so
              zorbx -n), against ffmpeg copying the frames out to image2;
              zorbx's files must be ffmpeg's frames, byte for byte;
  shapes      many DefineShape3 tags, zorbx --shapes against writing the same
              SVG bytes as files, each with one read and one write; zorbx's
              files must be the vector library's SVGs, byte for byte;
  archive     copies of the corpus' compressed movies under distinct names,
              zorbx -j 8 against 8 zorbx processes fed by xargs -P 8, and
              zorbx -j 1; -j 8 and -j 1 must give the same output;
  slow        an archive of small movies with a slow one (a large lossless
              picture) every 64th, zorbx -z -a -j 8 against xargs -n 8 -P 8;
  movies      10,000 small movies, zorbx -j 8 against xargs -n 8 -P 8; both
              rows must give the files that xargs' processes give;
  lossless    100 lossless pictures of 256x256, zorbx -a against
              zorbx -a --writers=0; the files must be the same, byte for
              byte, with 0, 1, 2 and 8 writers.

The large and small rows also time the protocol's own floor: as many
threads as zorbx has (the walk and its writers) making as many files of no
name, writing each with one write and linking it into place, with no movie
(link_floor). Those rows, compressed and 1080p also time zorbx
--writers=0, which on two cores zorbx must not be slower than.

The archive row reads the corpus folder at run time and copies its movies
into the temporary folder only; without it, or without ffmpeg, a row is
skipped with a line that says so.

    python3 bench/bench.py                # 200 MB, 10,000 images, 200 frames, 20 copies, 7 runs
    python3 bench/bench.py --quick        # tiny movies, one run: that it works, not how fast
    python3 bench/bench.py --mb 50 --runs 5
"""

import argparse
import filecmp
import glob
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Aims: zorbx's time over the reference's, by row, and the peak memory of
# every zorbx command.
RATIO_AIMS = {"large": 0.6, "small": 0.5, "compressed": 1.2, "1080p": 0.5, "shapes": 2.0, "archive": 1.1,
              "slow": 1.1, "movies": 1.1, "lossless": 0.4}
RSS_AIM_MIB = 8.0

# The archive row: zorbx -j JOBS against xargs -P JOBS.
ARCHIVE_JOBS = 8

FULL = {"mb": 200, "images": 10000, "runs": 7, "frames": 200, "shapes": 10000, "archive_copies": 20, "slow_movies": 384,
        "slow_side": 3000, "movies": 10000, "lossless": 100}
QUICK = {"mb": 2, "images": 200, "runs": 1, "frames": 20, "shapes": 200, "archive_copies": 1, "slow_movies": 130,
         "slow_side": 256, "movies": 100, "lossless": 8}

# The slow row: one slow movie in this many, and pictures in each small movie.
SLOW_EVERY = 64
PICTURES_PER_SMALL_MOVIE = 8
# Movies per zorbx process that xargs starts in the slow and movies rows.
XARGS_BATCH = 8
# The writers that zorbx has by default on a machine of many cores.
DEFAULT_WRITERS = 4

# The built programs, by name.
TOOLS = {}


def build(build_dir):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(os.cpu_count() or 1),
                    "--target", "zorbx", "make_bench_movie", "file_per_image", "inflate_only", "timed_run",
                   "link_floor", "make_shape_movie", "pieces_to_files"],
                   check=True, stdout=subprocess.DEVNULL)


def run(argv, ok=(0,)):
    """Runs one program through timed_run, its output discarded; gives (seconds, peak KiB).

    The peak is what wait4 gives for the child: its own, or that of the
    largest of the processes it waited for, whichever is larger (not a sum).
    """
    done = subprocess.run([TOOLS["timed_run"]] + argv, capture_output=True, text=True)
    fields = done.stdout.split()
    if done.returncode != 0 or len(fields) != 3 or int(fields[2]) not in ok:
        sys.exit(f"{os.path.basename(argv[0])} failed: {done.stdout.strip()} {done.stderr.strip()[-2000:]}")
    return float(fields[0]), int(fields[1])


class Folders:
    """Output folders, each new, empty and used by one run only."""

    def __init__(self, work):
        self.root = os.path.join(work, "out")
        self.made = 0
        os.makedirs(self.root)

    def fresh(self):
        self.made += 1
        path = os.path.join(self.root, str(self.made))
        os.makedirs(path)
        return path

    @staticmethod
    def drop(path):
        shutil.rmtree(path, ignore_errors=True)


class Command:
    def __init__(self, label, argv, zorbx=False, ok=(0,)):
        self.label = label
        self.argv = argv  # the argument vector for a given output folder
        self.zorbx = zorbx
        self.ok = ok


class Row:
    """A movie (or a set of them) and the commands timed on it; commands[1] is the reference."""

    def __init__(self, name, size, commands):
        self.name = name
        self.size = size
        self.commands = commands
        self.images = 0  # files that zorbx writes, counted by the check
        self.notes = []
        self.problems = []  # a check that failed without stopping the run

    def measure(self, runs, folders):
        """Interleaved runs, the order turned each time; gives (seconds, peak KiB) lists by label."""
        times = {c.label: [] for c in self.commands}
        peaks = {c.label: [] for c in self.commands}
        for r in range(runs):
            turn = r % len(self.commands)
            for command in self.commands[turn:] + self.commands[:turn]:
                out = folders.fresh()
                seconds, peak = run(command.argv(out), command.ok)
                folders.drop(out)
                times[command.label].append(seconds)
                peaks[command.label].append(peak)
        return times, peaks


def generated_row(work, folders, kind, amount):
    """The large, small or compressed movie of the generator, checked against the images put in."""
    expected = os.path.join(work, kind + "-expected")
    os.makedirs(expected)
    path = os.path.join(work, kind + ".swf")
    subprocess.run([TOOLS["make_bench_movie"], "large" if kind == "compressed" else kind, path, str(amount),
                    expected], check=True, stdout=subprocess.DEVNULL)
    if kind == "compressed":
        with open(path, "rb") as plain:
            movie = plain.read()
        with open(path, "wb") as packed:
            packed.write(b"CWS" + movie[3:8] + zlib.compress(movie[8:], 6))
    images = len(os.listdir(expected))
    if kind == "compressed":
        commands = [Command("zorbx -z", lambda out: [TOOLS["zorbx"], "-z", "-o", out, path], zorbx=True),
                    Command("zlib inflate (floor)", lambda out: [TOOLS["inflate_only"], path]),
                    Command("zorbx --writers=0", lambda out: [TOOLS["zorbx"], "-z", "--writers=0", "-o", out, path],
                            zorbx=True)]
    else:
        commands = [Command("zorbx", lambda out: [TOOLS["zorbx"], "-o", out, path], zorbx=True)]
    each = os.path.getsize(path) // images
    floor = Command(f"{images} linked, {1 + DEFAULT_WRITERS} threads", lambda out: [
        TOOLS["link_floor"], out, str(images), str(each), str(1 + DEFAULT_WRITERS)])
    no_writers = Command("zorbx --writers=0", lambda out: [TOOLS["zorbx"], "--writers=0", "-o", out, path],
                         zorbx=True)
    if kind == "large":
        commands.append(Command("dd bs=128K (floor)", lambda out: [
            "dd", "if=" + path, "of=" + os.path.join(out, "copy"), "bs=128K", "status=none"]))
        commands.append(Command(f"{images} files, 1 write each", lambda out: [
            TOOLS["file_per_image"], path, str(images), out]))
        commands += [floor, no_writers]
    elif kind == "small":
        # Enough suffix letters for that many pieces, as split wants them.
        letters = 2
        while 26 ** letters < images:
            letters += 1
        commands.append(Command(f"split -n {images} (floor)", lambda out: [
            "split", "-n", str(images), "-a", str(letters), path, os.path.join(out, "x")]))
        commands += [floor, no_writers]
    row = Row(kind, os.path.getsize(path), commands)

    out = folders.fresh()
    run(commands[0].argv(out))
    written = sorted(os.listdir(out))
    wanted = sorted(os.listdir(expected))
    if written != wanted:
        sys.exit(f"{kind}: zorbx wrote {len(written)} images, the movie holds {len(wanted)}")
    _, mismatch, errors = filecmp.cmpfiles(out, expected, wanted, shallow=False)
    if mismatch or errors:
        sys.exit(f"{kind}: images differ from the generator's: {(mismatch + errors)[:5]}")
    folders.drop(out)
    shutil.rmtree(expected)
    row.images = len(written)
    print(f"{kind}: zorbx wrote the {row.images} images of the movie exactly")
    return row


def first_difference(a, b):
    """Where two byte strings part, and a few bytes of each from there."""
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    return f"first difference at byte {at}: {a[at:at + 8].hex(' ')} against {b[at:at + 8].hex(' ')}"


def frames_row(work, folders, frames):
    """ffmpeg's MJPEG frames in its swf muxer; None when ffmpeg cannot make the movie."""
    ffmpeg = shutil.which("ffmpeg")
    if ffmpeg is None:
        print("1080p: skipped, ffmpeg is not installed")
        return None
    path = os.path.join(work, "m.swf")
    made = subprocess.run([ffmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi",
                           "-i", "testsrc2=size=1920x1080:rate=25", "-frames:v", str(frames),
                           "-c:v", "mjpeg", "-q:v", "3", "-f", "swf", path], capture_output=True, text=True)
    if made.returncode != 0:
        print(f"1080p: skipped, ffmpeg could not write the movie: {made.stderr.strip()[-500:]}")
        return None
    zorbx = Command("zorbx -n", lambda out: [TOOLS["zorbx"], "-n", "-o", out, path], zorbx=True)
    copy = Command("ffmpeg -c:v copy image2", lambda out: [
        ffmpeg, "-nostdin", "-v", "error", "-i", path, "-c:v", "copy", "-f", "image2",
        os.path.join(out, "%d.jpg")])
    no_writers = Command("zorbx --writers=0", lambda out: [TOOLS["zorbx"], "-n", "--writers=0", "-o", out, path],
                         zorbx=True)
    row = Row("1080p", os.path.getsize(path), [zorbx, copy, no_writers])

    # Every frame is picture 0: m0.jpg, then m0_2.jpg, m0_3.jpg, ... in the
    # order of the tags, which is the frames' order.
    ours, theirs = folders.fresh(), folders.fresh()
    run(zorbx.argv(ours))
    run(copy.argv(theirs))
    numbered = {}
    for name in os.listdir(ours):
        match = re.fullmatch(r"m0(?:_(\d+))?\.jpg", name)
        if match is None:
            row.problems.append(f"zorbx wrote {name}, not a frame's name")
            continue
        numbered[int(match.group(1) or 1)] = name
    count = len(os.listdir(theirs))
    if sorted(numbered) != list(range(1, count + 1)):
        row.problems.append(f"zorbx wrote {len(numbered)} frames, ffmpeg {count}")
    for frame in range(1, count + 1):
        if frame not in numbered:
            continue
        with open(os.path.join(ours, numbered[frame]), "rb") as f:
            mine = f.read()
        with open(os.path.join(theirs, f"{frame}.jpg"), "rb") as f:
            its = f.read()
        if mine != its:
            row.problems.append(f"frame {frame}: zorbx's {numbered[frame]} ({len(mine)} bytes) is not ffmpeg's "
                                f"{frame}.jpg ({len(its)} bytes), {first_difference(mine, its)}")
    folders.drop(ours)
    folders.drop(theirs)
    row.images = len(numbered)
    if row.problems:
        print(f"1080p: zorbx's files are NOT ffmpeg's frames:")
        for problem in row.problems[:10]:
            print(f"  {problem}")
    else:
        print(f"1080p: zorbx wrote the {count} frames that ffmpeg copies out, byte for byte")
    return row


def shapes_row(work, folders, count):
    """A movie of `count` shapes, checked against the SVGs that the generator made of them."""
    expected = os.path.join(work, "shapes-expected")
    os.makedirs(expected)
    path = os.path.join(work, "shapes.swf")
    pieces = os.path.join(work, "shapes.pieces")
    subprocess.run([TOOLS["make_shape_movie"], path, str(count), expected, pieces], check=True,
                   stdout=subprocess.DEVNULL)
    commands = [Command("zorbx --shapes", lambda out: [TOOLS["zorbx"], "--shapes", "-o", out, path], zorbx=True),
                Command(f"{count} files, 1 write each", lambda out: [TOOLS["pieces_to_files"], pieces, out]),
                Command("zorbx --shapes --writers=0",
                        lambda out: [TOOLS["zorbx"], "--shapes", "--writers=0", "-o", out, path], zorbx=True)]
    row = Row("shapes", os.path.getsize(path), commands)
    out = folders.fresh()
    run(commands[0].argv(out))
    written = sorted(os.listdir(out))
    wanted = sorted(os.listdir(expected))
    if written != wanted:
        row.problems.append(f"zorbx wrote {len(written)} files, the movie holds {len(wanted)} shapes")
    else:
        _, mismatch, errors = filecmp.cmpfiles(out, expected, wanted, shallow=False)
        if mismatch or errors:
            row.problems.append(f"SVGs differ from the generator's: {(mismatch + errors)[:5]}")
    folders.drop(out)
    shutil.rmtree(expected)
    row.images = len(written)
    print(f"shapes: zorbx wrote the {row.images} SVGs of the movie "
          f"{'exactly' if not row.problems else 'NOT as the generator made them'}")
    return row


def tree(folder):
    """Every file under `folder`, by name, with its bytes."""
    files = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = f.read()
    return files


def archive_row(work, folders, corpus, copies):
    """Copies of the corpus' compressed movies; None when the corpus is not there."""
    originals = sorted(glob.glob(os.path.join(corpus, "compressed", "*.swf")))
    if not originals:
        print(f"archive: skipped, no compressed movies in {os.path.join(corpus, 'compressed')}")
        return None
    # Copy after copy of the whole set, so that the slow movies are spread
    # over the command line as in an archive, not side by side.
    folder = os.path.join(work, "archive")
    os.makedirs(folder)
    movies = []
    for copy in range(1, copies + 1):
        for original in originals:
            movies.append(os.path.join(folder, f"{copy:03d}-{os.path.basename(original)}"))
            shutil.copyfile(original, movies[-1])
    listing = os.path.join(work, "archive.list")
    with open(listing, "w") as f:
        f.write("".join(movie + "\0" for movie in movies))
    # At least ARCHIVE_JOBS batches, as few as that allows.
    per = max(1, math.ceil(len(movies) / ARCHIVE_JOBS))
    while per > 1 and math.ceil(len(movies) / per) < ARCHIVE_JOBS:
        per -= 1
    options = ["-z", "-a", "-n"]
    # zorbx exits with 1 and xargs with 123 when a movie or a picture fails;
    # the corpus may hold such a movie, and the check compares the statuses.
    commands = [
        Command(f"zorbx -j {ARCHIVE_JOBS}", lambda out: [TOOLS["zorbx"], *options, "-j", str(ARCHIVE_JOBS),
                                                         "-o", out, *movies], zorbx=True, ok=(0, 1)),
        Command(f"xargs -P {ARCHIVE_JOBS} -n {per} zorbx", lambda out: [
            "xargs", "-0", "-a", listing, "-P", str(ARCHIVE_JOBS), "-n", str(per), TOOLS["zorbx"], *options,
            "-o", out], ok=(0, 123)),
        Command("zorbx -j 1", lambda out: [TOOLS["zorbx"], *options, "-j", "1", "-o", out, *movies],
                zorbx=True, ok=(0, 1)),
    ]
    row = Row("archive", sum(os.path.getsize(movie) for movie in movies), commands)
    copied = f"{copies} {'copy' if copies == 1 else 'copies'}"
    row.notes.append(f"{len(movies)} movies: {copied} of each of the {len(originals)} in {corpus}/compressed; "
                     f"xargs runs {math.ceil(len(movies) / per)} batches, its peak RSS is its largest zorbx's")

    # One folder name for both runs: standard output names the files written.
    check = os.path.join(work, "archive-check")
    results = {}
    for jobs in (1, ARCHIVE_JOBS):
        done = subprocess.run([TOOLS["zorbx"], *options, "-j", str(jobs), "-o", check, *movies],
                              capture_output=True)
        results[jobs] = (done.returncode, done.stdout, done.stderr, tree(check))
        shutil.rmtree(check)
    one, many = results[1], results[ARCHIVE_JOBS]
    for what, i in (("exit status", 0), ("standard output", 1), ("standard error", 2)):
        if one[i] != many[i]:
            row.problems.append(f"-j {ARCHIVE_JOBS} and -j 1 give different {what}")
    if sorted(one[3]) != sorted(many[3]):
        row.problems.append(f"-j {ARCHIVE_JOBS} wrote {len(many[3])} files, -j 1 {len(one[3])}")
    elif one[3] != many[3]:
        row.problems.append(f"-j {ARCHIVE_JOBS} and -j 1 wrote files of the same names with different bytes")
    out = folders.fresh()
    run(commands[1].argv(out), commands[1].ok)
    if sorted(os.listdir(out)) != sorted(one[3]):
        row.problems.append(f"xargs' zorbx processes wrote {len(os.listdir(out))} files, -j 1 {len(one[3])}")
    folders.drop(out)
    row.images = len(one[3])
    if row.problems:
        for problem in row.problems:
            print(f"archive: {problem}")
    else:
        print(f"archive: -j {ARCHIVE_JOBS} and -j 1 give the same output, status and {row.images} files "
              f"(xargs the same files) from {len(movies)} movies")
    return row


def same_trees(a, b):
    """Whether two folders hold files of the same names and bytes."""
    return tree(a) == tree(b)


def slow_row(work, folders, count, side):
    """Small movies with a slow one every SLOW_EVERY-th, -j against xargs."""
    folder = os.path.join(work, "slow")
    os.makedirs(folder)
    small = os.path.join(work, "slow-small.swf")
    slow = os.path.join(work, "slow-slow.swf")
    subprocess.run([TOOLS["make_bench_movie"], "small", small, str(PICTURES_PER_SMALL_MOVIE)], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run([TOOLS["make_bench_movie"], "slow", slow, str(side)], check=True, stdout=subprocess.DEVNULL)
    movies = []
    for i in range(count):
        movies.append(os.path.join(folder, f"m{i:05d}.swf"))
        shutil.copyfile(slow if i % SLOW_EVERY == SLOW_EVERY // 2 else small, movies[-1])
    row = movies_row("slow", work, folders, movies, ["-z", "-a"])
    row.notes.append(f"{count} movies, one in {SLOW_EVERY} a lossless picture of {side}x{side}, "
                     f"the others {PICTURES_PER_SMALL_MOVIE} small pictures each")
    return row


def many_row(work, folders, count):
    """Many small movies, -j against xargs."""
    folder = os.path.join(work, "movies")
    os.makedirs(folder)
    small = os.path.join(work, "movies-small.swf")
    subprocess.run([TOOLS["make_bench_movie"], "small", small, "2"], check=True, stdout=subprocess.DEVNULL)
    movies = []
    for i in range(count):
        movies.append(os.path.join(folder, f"m{i:05d}.swf"))
        shutil.copyfile(small, movies[-1])
    row = movies_row("movies", work, folders, movies, [])
    row.notes.append(f"{count} movies of 2 small pictures each")
    return row


def movies_row(name, work, folders, movies, options):
    """zorbx -j ARCHIVE_JOBS against xargs -n XARGS_BATCH -P ARCHIVE_JOBS over `movies`, checked alike."""
    listing = os.path.join(work, name + ".list")
    with open(listing, "w") as f:
        f.write("".join(movie + "\0" for movie in movies))
    commands = [
        Command(f"zorbx -j {ARCHIVE_JOBS}", lambda out: [TOOLS["zorbx"], *options, "-j", str(ARCHIVE_JOBS),
                                                         "-o", out, *movies], zorbx=True),
        Command(f"xargs -n {XARGS_BATCH} -P {ARCHIVE_JOBS} zorbx", lambda out: [
            "xargs", "-0", "-a", listing, "-n", str(XARGS_BATCH), "-P", str(ARCHIVE_JOBS), TOOLS["zorbx"],
            *options, "-o", out]),
    ]
    row = Row(name, sum(os.path.getsize(movie) for movie in movies), commands)
    ours, theirs = folders.fresh(), folders.fresh()
    run(commands[0].argv(ours))
    run(commands[1].argv(theirs))
    row.images = len(os.listdir(ours))
    if not same_trees(ours, theirs):
        row.problems.append(f"zorbx -j {ARCHIVE_JOBS} wrote {row.images} files, xargs' processes "
                            f"{len(os.listdir(theirs))}, or their bytes differ")
        print(f"{name}: {row.problems[-1]}")
    else:
        print(f"{name}: zorbx -j {ARCHIVE_JOBS} wrote the {row.images} files that xargs' processes write")
    folders.drop(ours)
    folders.drop(theirs)
    return row


def lossless_row(work, folders, count):
    """Lossless pictures, with the writers and without; the files the same for every number of writers."""
    path = os.path.join(work, "lossless.swf")
    subprocess.run([TOOLS["make_bench_movie"], "lossless", path, str(count)], check=True,
                   stdout=subprocess.DEVNULL)
    commands = [Command("zorbx -a", lambda out: [TOOLS["zorbx"], "-a", "-o", out, path], zorbx=True),
                Command("zorbx -a --writers=0", lambda out: [TOOLS["zorbx"], "-a", "--writers=0", "-o", out, path],
                        zorbx=True)]
    row = Row("lossless", os.path.getsize(path), commands)
    alone = folders.fresh()
    run([TOOLS["zorbx"], "-a", "--writers=0", "-o", alone, path])
    row.images = len(os.listdir(alone))
    if row.images != count:
        row.problems.append(f"zorbx wrote {row.images} files of {count} pictures")
    for writers in (1, 2, 8):
        out = folders.fresh()
        run([TOOLS["zorbx"], "-a", f"--writers={writers}", "-o", out, path])
        if not same_trees(alone, out):
            row.problems.append(f"--writers={writers} wrote other files than --writers=0")
        folders.drop(out)
    folders.drop(alone)
    if row.problems:
        for problem in row.problems:
            print(f"lossless: {problem}")
    else:
        print(f"lossless: the {row.images} PNG files are the same, byte for byte, with 0, 1, 2 and 8 writers")
    return row


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="build folder (default: build)")
    parser.add_argument("--no-build", action="store_true", help="use the programs already built")
    parser.add_argument("--quick", action="store_true",
                        help="tiny movies and one run unless given otherwise: "
                             + ", ".join(f"--{k.replace('_', '-')} {v}" for k, v in QUICK.items()))
    parser.add_argument("--mb", type=int, help=f"size of the large movie in MB (default: {FULL['mb']})")
    parser.add_argument("--images", type=int,
                        help=f"images in the small-images movie (default: {FULL['images']})")
    parser.add_argument("--frames", type=int, help=f"frames of the 1080p movie (default: {FULL['frames']})")
    parser.add_argument("--shapes", type=int, help=f"shapes in the shapes movie (default: {FULL['shapes']})")
    parser.add_argument("--archive-copies", type=int,
                        help=f"copies of each compressed movie of the corpus (default: {FULL['archive_copies']})")
    parser.add_argument("--slow-movies", type=int,
                        help=f"movies of the slow row (default: {FULL['slow_movies']})")
    parser.add_argument("--slow-side", type=int,
                        help=f"side of the slow movies' picture (default: {FULL['slow_side']})")
    parser.add_argument("--movies", type=int, help=f"movies of the movies row (default: {FULL['movies']})")
    parser.add_argument("--lossless", type=int,
                        help=f"pictures of the lossless row (default: {FULL['lossless']})")
    parser.add_argument("--only", help="the rows to run, by name, comma-separated (default: all)")
    parser.add_argument("--runs", type=int, help=f"timed runs of each program (default: {FULL['runs']})")
    parser.add_argument("--corpus", default=os.path.join(ROOT, "..", "shared", "corpus"),
                        help="the corpus folder, read and never copied into the repository "
                             "(default: ../shared/corpus beside the repository)")
    parser.add_argument("--workdir",
                        help="where to make the temporary folder for the movies (default: TMPDIR or /tmp)")
    args = parser.parse_args()
    for key, value in (QUICK if args.quick else FULL).items():
        if getattr(args, key) is None:
            setattr(args, key, value)
    if not (1 <= args.mb <= 4000 and 1 <= args.images <= 65535 and args.runs >= 1 and 1 <= args.frames <= 65535
            and 1 <= args.shapes <= 65535 and 1 <= args.archive_copies <= 999 and 1 <= args.slow_movies <= 99999 and 1 <= args.slow_side <= 4000
            and 1 <= args.movies <= 99999 and 1 <= args.lossless <= 65535):
        parser.error("--mb must be 1 to 4000, --images, --frames and --shapes 1 to 65535, --archive-copies 1 to 999, "
                     "--slow-movies and --movies 1 to 99999, --slow-side 1 to 4000, --lossless 1 to 65535, "
                     "--runs at least 1")

    build_dir = os.path.abspath(args.build)
    if not args.no_build:
        build(build_dir)
    TOOLS["zorbx"] = os.path.join(build_dir, "zorbx")
    for name in ("make_bench_movie", "file_per_image", "inflate_only", "timed_run", "link_floor",
                 "make_shape_movie", "pieces_to_files"):
        TOOLS[name] = os.path.join(build_dir, "bench", name)

    work = tempfile.mkdtemp(prefix="zorbx-bench-", dir=args.workdir)
    try:
        folders = Folders(work)
        makers = {
            "large": lambda: generated_row(work, folders, "large", args.mb),
            "small": lambda: generated_row(work, folders, "small", args.images),
            "compressed": lambda: generated_row(work, folders, "compressed", args.mb),
            "1080p": lambda: frames_row(work, folders, args.frames),
            "shapes": lambda: shapes_row(work, folders, args.shapes),
            "archive": lambda: archive_row(work, folders, os.path.abspath(args.corpus), args.archive_copies),
            "slow": lambda: slow_row(work, folders, args.slow_movies, args.slow_side),
            "movies": lambda: many_row(work, folders, args.movies),
            "lossless": lambda: lossless_row(work, folders, args.lossless),
        }
        wanted = args.only.split(",") if args.only else list(makers)
        unknown = [name for name in wanted if name not in makers]
        if unknown:
            parser.error(f"no row named {', '.join(unknown)}")
        rows = [makers[name]() for name in wanted]
        rows = [row for row in rows if row is not None]
        results = [(row, *row.measure(args.runs, folders)) for row in rows]
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print()
    print(f"{len(os.sched_getaffinity(0))} cores available ({os.cpu_count()} in the machine), "
          f"{args.runs} interleaved runs each, median wall times, a fresh output folder for every run")
    header = f"{'movie':<10} {'MB':>7} {'images':>6}  {'program':<26} {'median s':>9} {'ratio':>6} " \
             f"{'MB/s':>7} {'images/s':>9} {'peak RSS':>10}"
    print(header)
    print("-" * len(header))
    verdicts = []
    for row, times, peaks in results:
        medians = {label: statistics.median(values) for label, values in times.items()}
        reference = medians[row.commands[1].label]
        for i, command in enumerate(row.commands):
            seconds = medians[command.label]
            first = i == 0
            # Images per second only for zorbx: the floors write pieces, not images.
            print(f"{row.name if first else '':<10} {f'{row.size / 1e6:.1f}' if first else '':>7} "
                  f"{row.images if first else '':>6}  {command.label:<26} {seconds:>9.3f} "
                  f"{seconds / reference:>5.2f}x {row.size / 1e6 / seconds:>7.0f} "
                  f"{f'{row.images / seconds:.0f}' if command.zorbx else '-':>9} "
                  f"{max(peaks[command.label]) / 1024:>6.2f} MiB")
        label = row.commands[0].label
        ratio = medians[label] / reference
        aim = RATIO_AIMS[row.name]
        verdicts.append(f"{row.name}: {label} / {row.commands[1].label} {ratio:.2f} (aim <= {aim}) "
                        f"{'met' if ratio <= aim else 'NOT met'}")
        for command in row.commands:
            if command.zorbx:
                peak = max(peaks[command.label]) / 1024
                # Movies read at once each have one movie's bound.
                movies = ARCHIVE_JOBS if command.label.endswith(f"-j {ARCHIVE_JOBS}") else 1
                aim = RSS_AIM_MIB * movies
                verdicts.append(f"{row.name}: {command.label} peak RSS {peak:.2f} MiB (aim <= {aim:.0f} MiB) "
                                f"{'met' if peak <= aim else 'NOT met'}")
        floors = [c for c in row.commands if c.label.endswith(" threads")]
        if floors:
            verdicts.append(f"{row.name}: {label} / {floors[0].label} (the protocol's floor) "
                            f"{medians[label] / medians[floors[0].label]:.2f}")
        unaided = [c for c in row.commands if c.label == "zorbx --writers=0"]
        if unaided:
            against = medians[label] / medians[unaided[0].label]
            cores = len(os.sched_getaffinity(0))
            aim = " (aim on 2 cores <= 1.00) " + ("met" if against <= 1.0 else "NOT met") if cores <= 2 else ""
            verdicts.append(f"{row.name}: {label} / zorbx --writers=0 {against:.2f} on {cores} cores{aim}")
        if row.name == "archive":
            single = medians[row.commands[2].label]
            verdicts.append(f"archive: -j {ARCHIVE_JOBS} is {single / medians[label]:.2f}x as fast as -j 1, "
                            f"xargs -P {ARCHIVE_JOBS} {single / reference:.2f}x, "
                            f"on {len(os.sched_getaffinity(0))} cores")
        verdicts.extend(f"{row.name}: {note}" for note in row.notes)
        verdicts.extend(f"{row.name}: check failed: {problem}" for problem in row.problems)
    print()
    for verdict in verdicts:
        print(verdict)
    # A failed output check is a fault, whatever the times.
    if any(row.problems for row in rows):
        sys.exit(1)


if __name__ == "__main__":
    main()
