#!/usr/bin/env bash
# Builds the .deb from a configured and built tree and checks it as a fresh machine would
# see it: check_deb.sh BUILD_DIR
#   - its Depends name the shared libraries the programs link and the font;
#   - apt can resolve them (a simulated install);
#   - unpacked into a scratch root, `mirelux --help`, a headless start and a scripted run
#     with a screenshot work from another directory, as does `mirelux-server --help`;
#   - the menu entry passes desktop-file-validate and its icon and manual pages are there.
# Prints the package's path on its last line.
set -euo pipefail
build="$(cd "${1:?usage: check_deb.sh BUILD_DIR}" && pwd)"
out="$build/package"
rm -rf "$out"
if ! log=$(cd "$build" && cpack -B "$out" 2>&1); then
  echo "$log" >&2
  echo "check_deb: cpack failed in $build" >&2
  exit 1
fi
deb=$(ls "$out"/mirelux_*.deb)
fail() { echo "check_deb: $deb: $*" >&2; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libcurl4 libsqlite3-0 fonts-wqy-microhei; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
apt-get install --simulate -qq "$deb" >/dev/null 2>&1 || fail "apt cannot resolve its Depends: $depends"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for f in usr/bin/mirelux usr/bin/mirelux-server usr/share/mirelux/res/SystemData/ThingsTable.json \
         usr/share/applications/mirelux.desktop usr/share/icons/hicolor/48x48/apps/mirelux.png \
         usr/share/icons/hicolor/scalable/apps/mirelux.svg usr/share/man/man6/mirelux.6.gz \
         usr/share/man/man1/mirelux-server.1.gz usr/share/doc/mirelux/README.md; do
  [[ -f "$root/$f" ]] || fail "holds no /$f"
done
desktop-file-validate "$root/usr/share/applications/mirelux.desktop" || fail "the menu entry is not valid"

mkdir -p "$root/elsewhere"
cd "$root/elsewhere"
# No XDG data directory holds the game: what the program finds is what the package put beside it.
export XDG_DATA_HOME="$root/home" XDG_DATA_DIRS="$root/nowhere"
"$root/usr/bin/mirelux" --help | grep -q -- "--data-dir" || fail "mirelux --help does not list its options"
"$root/usr/bin/mirelux-server" --help | grep -q -- "--port" || fail "mirelux-server --help does not list its options"
"$root/usr/bin/mirelux" --headless --host none --data-dir "$root/data" >/dev/null 2>&1 || fail "a headless start failed"
printf 'wait 3\nscreenshot main.png\n' >run.script
"$root/usr/bin/mirelux" --headless --script run.script --seed 1 --data-dir "$root/data" >/dev/null 2>"$root/err.txt" ||
  { cat "$root/err.txt" >&2; fail "a scripted run failed"; }
[[ -s main.png ]] || fail "the scripted run wrote no screenshot"
echo "check_deb: $deb installs and runs from any directory (Depends: $depends)"
echo "$deb"
