"""Makes the resource tree the page packs: the built tree with its pictures made smaller.

    pack_resources.py --res BUILD/res --out BUILD/web-res --pngquant PATH --stamp FILE
                      [--later REL --later-out SITE/res] [--jobs N]

A phone fetches every byte of the pack before the first frame, and PNGs written by the
art pipeline keep full 32-bit colour. Each picture goes through pngquant into a palette
of at most 256 colours with alpha, at a quality of 90 or better; where that quality cannot
be reached, or the result is not smaller, the picture is kept as it was. Sizes, alpha
and sprite sheet coordinates stay the same, so the game reads the pack like the desktop's
tree. Every other file is copied. Files already up to date are left alone, and files
that left the built tree leave the pack.

A file named with --later (a path inside the tree, e.g. Music/ocean.wav) stays out of the
pack: it goes to --later-out, which the page fetches from after its first frame, and the
pack lists it in LaterFiles.txt (one path a line) for the game to wait for.
"""
import argparse
import concurrent.futures
import os
import pathlib
import shutil
import subprocess
import sys

SKIPPED_SUFFIXES = {".cmake"}
SKIPPED_NAMES = {".art-manifest.json"}
LATER_LIST = "LaterFiles.txt"
# pngquant's exit codes for "kept the original": the result would be larger, or below
# the asked quality.
KEPT_AS_IS = {98, 99}


def wanted(res):
    for path in sorted(res.rglob("*")):
        rel = path.relative_to(res)
        if not path.is_file() or "CMakeFiles" in rel.parts:
            continue
        if path.suffix in SKIPPED_SUFFIXES or path.name in SKIPPED_NAMES:
            continue
        yield rel


def up_to_date(src, dest):
    return dest.exists() and dest.stat().st_mtime_ns >= src.stat().st_mtime_ns


def smaller_picture(pngquant, src, dest):
    """Writes the picture at dest; gives an error text or None."""
    tmp = dest.with_name(dest.name + ".tmp")
    tmp.unlink(missing_ok=True)
    run = subprocess.run([pngquant, "--quality=90-100", "--speed", "7", "--strip", "--skip-if-larger",
                          "--force", "--output", str(tmp), "--", str(src)],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if run.returncode == 0 and tmp.exists():
        os.replace(tmp, dest)
        return None
    tmp.unlink(missing_ok=True)
    if run.returncode in KEPT_AS_IS:
        shutil.copyfile(src, dest)
        return None
    return "%s: pngquant failed (exit %d): %s" % (src, run.returncode, run.stderr.strip())


def pack_one(pngquant, src, dest):
    dest.parent.mkdir(parents=True, exist_ok=True)
    if src.suffix == ".png":
        return smaller_picture(pngquant, src, dest)
    shutil.copyfile(src, dest)
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--res", required=True, type=pathlib.Path)
    ap.add_argument("--out", required=True, type=pathlib.Path)
    ap.add_argument("--pngquant", required=True)
    ap.add_argument("--stamp", required=True, type=pathlib.Path)
    ap.add_argument("--later", action="append", default=[], type=pathlib.PurePosixPath)
    ap.add_argument("--later-out", type=pathlib.Path)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    a = ap.parse_args()
    if not a.res.is_dir():
        sys.exit("pack_resources: %s: no such resource tree" % a.res)
    if a.later and not a.later_out:
        sys.exit("pack_resources: --later needs --later-out")

    files = list(wanted(a.res))
    later = [pathlib.Path(rel) for rel in a.later]
    for rel in later:
        if rel not in files:
            sys.exit("pack_resources: --later %s: not a file of %s" % (rel.as_posix(), a.res))
        (a.later_out / rel).parent.mkdir(parents=True, exist_ok=True)
        if not up_to_date(a.res / rel, a.later_out / rel):
            shutil.copyfile(a.res / rel, a.later_out / rel)
    files = [rel for rel in files if rel not in later]
    listed = "".join(rel.as_posix() + "\n" for rel in later)
    list_file = a.out / LATER_LIST
    a.out.mkdir(parents=True, exist_ok=True)
    if not list_file.exists() or list_file.read_text() != listed:
        list_file.write_text(listed)
    keep = set(files) | {pathlib.Path(LATER_LIST)}
    for path in sorted(a.out.rglob("*")) if a.out.exists() else []:
        if path.is_file() and path.relative_to(a.out) not in keep:
            path.unlink()

    todo = [rel for rel in files if not up_to_date(a.res / rel, a.out / rel)]
    errors = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        for error in pool.map(lambda rel: pack_one(a.pngquant, a.res / rel, a.out / rel), todo):
            if error:
                errors.append(error)
    if errors:
        sys.exit("pack_resources: " + "\n".join(errors))

    def total(root, suffix):
        return sum((root / rel).stat().st_size for rel in files if rel.suffix == suffix)

    before, after = total(a.res, ".png"), total(a.out, ".png")
    print("pack_resources: %d files (%d updated); pictures %.2f MB -> %.2f MB" %
          (len(files), len(todo), before / 1e6, after / 1e6))
    for rel in later:
        print("pack_resources: fetched after the first frame: %s (%.2f MB)" %
              (rel.as_posix(), (a.later_out / rel).stat().st_size / 1e6))
    a.stamp.write_text("%d %d\n" % (before, after))


if __name__ == "__main__":
    main()
