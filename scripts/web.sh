#!/usr/bin/env bash
# Builds the game for the browser into build/web/ and serves it on http://127.0.0.1:8080/.
#   scripts/web.sh [--host 0.0.0.0] [--port 8080] [--build-only]
# Everything comes from Debian: emscripten, and Bullet and SQLite compiled with it from Debian's
# source packages, fetched through an apt configuration of the build tree's own (the system's
# sources are left as they are).
set -euo pipefail
cd "$(dirname "$0")/.."
HOST=127.0.0.1
PORT=8080
SERVE=1
while [ $# -gt 0 ]; do
  case "$1" in
    --host) HOST="$2"; shift 2 ;;
    --port) PORT="$2"; shift 2 ;;
    --build-only) SERVE=0; shift ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) echo "web.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done

extra=(emscripten tcl fonttools python3 dpkg-dev xz-utils gzip)
command -v node >/dev/null || extra+=(nodejs)
bash scripts/deps.sh "${extra[@]}"
export NODE_PATH=/usr/share/nodejs  # emscripten's tools find Debian's acorn there
OUT="$PWD/build/web"
DEPS="$OUT/deps"
JOBS="${WEB_JOBS:-$(nproc)}"
mkdir -p "$DEPS/lib" "$DEPS/include" "$DEPS/src"

# --- library sources from Debian's source packages --------------------------------------------
fetch_sources() {
  local apt="$DEPS/apt" mirror
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  mirror=$(grep -hs -m1 -E '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' | head -n1)
  [ -n "$mirror" ] || mirror=$(grep -hs -m1 -E '^deb ' /etc/apt/sources.list | awk '{print $2}' | head -n1)
  [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main" >"$apt/sources.list"
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
              -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root)
  apt-get "${opts[@]}" update -q >"$apt/update.log" 2>&1 || { cat "$apt/update.log" >&2; exit 1; }
  (cd "$DEPS/src" && apt-get "${opts[@]}" source -q bullet sqlite3 >"$apt/source.log" 2>&1) ||
    { cat "$apt/source.log" >&2; exit 1; }
}
if [ ! -f "$DEPS/lib/libbullet.a" ] || [ ! -f "$DEPS/lib/libsqlite3.a" ]; then
  started=$(date +%s)
  ls -d "$DEPS"/src/bullet-*/ "$DEPS"/src/sqlite3-*/ >/dev/null 2>&1 || fetch_sources
  bullet=$(ls -d "$DEPS"/src/bullet-*/src | head -n1)
  sqlite=$(ls -d "$DEPS"/src/sqlite3-*/ | head -n1)
  echo "web: building Bullet with em++ from $bullet"
  for unit in btLinearMathAll btBulletCollisionAll btBulletDynamicsAll; do
    em++ -O2 -w -I"$bullet" -c "$bullet/$unit.cpp" -o "$DEPS/lib/$unit.o" &
  done
  wait
  emar rcs "$DEPS/lib/libbullet.a" "$DEPS"/lib/bt*.o
  echo "web: making SQLite's amalgamation with the host tools, then compiling it with emcc"
  mkdir -p "$DEPS/sqlite-host"
  (cd "$DEPS/sqlite-host" && "$sqlite/configure" -q >/dev/null && make -s sqlite3.c >/dev/null)
  # One thread, no extensions; exclusive locking keeps WAL's index in memory (no shared mmap).
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1 \
    -c "$DEPS/sqlite-host/sqlite3.c" -o "$DEPS/lib/sqlite3.o"
  emar rcs "$DEPS/lib/libsqlite3.a" "$DEPS/lib/sqlite3.o"
  echo "web: libraries built in $(( $(date +%s) - started )) s"
fi
# Header-only libraries from the system, one folder each, so no host header leaks into the build.
for h in nlohmann glm fmt CLI; do ln -sfn "/usr/include/$h" "$DEPS/include/$h"; done
ln -sfn "$(ls -d "$DEPS"/src/bullet-*/src | head -n1)" "$DEPS/include/bullet"
mkdir -p "$DEPS/include/sqlite"
cp -u "$DEPS/sqlite-host/sqlite3.h" "$DEPS/include/sqlite/"

# --- the files the page loads: assets and a font cut to the glyphs the game's texts use --------
ROOT="$OUT/root"
mkdir -p "$ROOT"
rm -rf "$ROOT/assets" && cp -r assets "$ROOT/assets"
FONT_DIR="$ROOT/usr/share/fonts/truetype/wqy"
FONT="$FONT_DIR/wqy-microhei.ttc"
mkdir -p "$FONT_DIR"
python3 - "$OUT/glyphs.txt" <<'PY'
import pathlib, sys
chars = {chr(c) for c in range(0x20, 0x7f)} | {chr(c) for c in range(0xa0, 0x180)}
for top in ("assets", "engine", "game", "content", "app"):
    for p in pathlib.Path(top).rglob("*"):
        if p.suffix in (".json", ".cpp", ".h", ".txt"):
            chars |= {c for c in p.read_text(encoding="utf-8", errors="ignore") if ord(c) >= 0x80}
pathlib.Path(sys.argv[1]).write_text("".join(sorted(chars)), encoding="utf-8")
PY
if [ ! -f "$FONT" ] || ! cmp -s "$OUT/glyphs.txt" "$OUT/glyphs.used"; then
  # A plain TrueType file at the desktop font's path: the game's font lookup stays as it is.
  pyftsubset /usr/share/fonts/truetype/wqy/wqy-microhei.ttc --font-number=0 --text-file="$OUT/glyphs.txt" \
    --layout-features='' --no-hinting --desubroutinize --output-file="$FONT"
  cp "$OUT/glyphs.txt" "$OUT/glyphs.used"
fi

# --- the game -----------------------------------------------------------------------------------
if command -v ccache >/dev/null; then export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache; fi
started=$(date +%s)
[ -f "$OUT/cmake/build.ninja" ] || cmake --preset web -DBULKRUN_WEB_DEPS="$DEPS" -DBULKRUN_WEB_ROOT="$ROOT" >/dev/null
cmake --build --preset web -j "$JOBS"
echo "web: game built in $(( $(date +%s) - started )) s"

SITE="$OUT/site"
mkdir -p "$SITE"
cp -u "$OUT"/cmake/bulkrun.js "$OUT"/cmake/bulkrun.wasm "$OUT"/cmake/bulkrun.data "$SITE/"
cp -u web/index.html web/manifest.webmanifest "$SITE/"
# The home-screen icons are the game's own main screen, drawn by the desktop build in a square window.
if [ ! -f "$SITE/icon-512.png" ] || [ ! -f "$SITE/icon-192.png" ]; then
  if [ ! -x build/release/bulkrun ]; then
    bash scripts/deps.sh
    cmake --preset release >/dev/null
    cmake --build --preset release --target bulkrun -j "$JOBS"
  fi
  icon_data=$(mktemp -d)
  for size in 192 512; do
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null build/release/bulkrun --window "${size}x${size}" \
      --data-dir "$icon_data/$size" --screenshot "$SITE/icon-$size.png" --screenshot-at 4 >/dev/null 2>&1 ||
      echo "web: the $size px icon could not be drawn (the page works without it)" >&2
  done
  rm -rf "$icon_data"
fi
# A new build, a new offline cache.
sed "s/@BUILD@/$(cat "$SITE"/bulkrun.js "$SITE"/bulkrun.wasm "$SITE"/bulkrun.data | md5sum | cut -c1-12)/" web/sw.js >"$SITE/sw.js"
bytes=$(cat "$SITE"/* 2>/dev/null | wc -c)
zipped=0
for f in "$SITE"/*; do [ -f "$f" ] && zipped=$((zipped + $(gzip -9 -c "$f" | wc -c))); done
echo "web: $SITE is $((bytes / 1024)) KiB, $((zipped / 1024)) KiB compressed"

[ "$SERVE" = 1 ] || exit 0
echo "web: serving the game at http://$HOST:$PORT/ (Ctrl-C stops)"
[ "$HOST" = 0.0.0.0 ] && echo "web: from a phone on this network: http://$(hostname -I | awk '{print $1}'):$PORT/"
exec python3 -m http.server --bind "$HOST" --directory "$SITE" "$PORT"
