# Sourced by the scripts that build libraries from Debian's own source packages (Debian's
# patches applied) into a prefix outside the checkout: windows_deps.sh and linux_deps.sh. The
# caller sets SCRIPT_NAME, RECIPE_FILES (the files that decide what gets built: the caller
# itself, this file, a toolchain file), SOURCE_PACKAGES (in build order), cache_root and jobs,
# and BUILD_ARGS (CMake arguments that every package gets), then calls, in turn:
#
#   start_cache                 # the cache folder and the source package lists
#   find_versions               # version[PACKAGE]: what apt-get source would fetch
#   reuse_or_start "$inputs"    # prints the prefix and exits when it is complete for the key
#   fetch_sources               # srcdir[PACKAGE], and versions.txt in the prefix
#   build PACKAGE [SUBDIR] -- CMAKE-ARGS...
#   finish                      # the stamp, then the prefix as the last line on stdout
#
# The prefix is keyed by the contents of RECIPE_FILES, the source versions and what the caller
# adds to the key's inputs; a complete prefix for the key is reused as it is. Any edit of a
# recipe file, even of a comment, makes a new key: the cost of a rebuild is minutes, the cost
# of a stale prefix a build that differs from its recipe. Progress goes to stderr.

# Only the prefix goes to stdout, at the very end.
exec 3>&1 1>&2

log() { printf '%s: %s\n' "$SCRIPT_NAME" "$*" >&2; }
die() { log "error: $*"; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

start_cache() {
  if [ ! -d "$cache_root" ]; then
    $SUDO mkdir -p "$cache_root"
    [ -z "$SUDO" ] || $SUDO chown "$(id -u):$(id -g)" "$cache_root"
  fi
  # One refresh of the lists at a time; builds of other keys are not held up by it.
  exec 8>"$cache_root/.lists.lock"
  flock 8
  start_source_lists
  exec 8>&-
}

# Private apt state for the source packages: the system's lists and cache stay untouched;
# ours are kept in the cache so that a run without the archive can still compute the key from
# the lists of the last run.
start_source_lists() {
  apt_dir=$cache_root/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    src_list=$apt_dir/deb-src.sources
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$src_list.new"
  elif [ -f /etc/apt/sources.list ]; then
    src_list=$apt_dir/deb-src.list
    sed -nE 's/^deb[[:space:]]+/deb-src /p' /etc/apt/sources.list >"$src_list.new"
  else
    die "no Debian archive configured in /etc/apt"
  fi
  mv "$src_list.new" "$src_list"
  apt_opts=(
    -o "Dir::Etc::sourcelist=$src_list"
    -o Dir::Etc::sourceparts=/nonexistent
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
  )
  if ! apt-get "${apt_opts[@]}" -qq --error-on=any update >&2; then
    if compgen -G "$apt_dir/lists/*Sources*" >/dev/null; then
      log "warning: source lists not refreshed; using those of the last run"
    else
      die "cannot fetch the source package lists"
    fi
  fi
}

# The version apt-get source would fetch: the name of the .dsc it would download.
source_version() {
  local dsc
  dsc=$(apt-get "${apt_opts[@]}" source --print-uris -qq "$1" | awk '{print $2}' | grep '\.dsc$' | head -n1)
  [ -n "$dsc" ] || die "no source package $1 in the archive"
  dsc=${dsc%.dsc}
  printf '%s\n' "${dsc#"$1"_}"
}

declare -A version
find_versions() {
  local p
  for p in "${SOURCE_PACKAGES[@]}"; do
    version[$p]=$(source_version "$p")
  done
}

pkg_version() { dpkg-query -W -f='${Version}' "$1"; }

# The key's inputs: the recipe files and the source versions, then what the caller gives.
reuse_or_start() {
  local p f
  key_inputs=$(
    for f in "${RECIPE_FILES[@]}"; do
      [ -f "$f" ] || die "missing recipe file $f"
      echo "recipe ${f#"$root_dir"/} $(sha256sum <"$f" | cut -c1-64)"
    done
    for p in "${SOURCE_PACKAGES[@]}"; do echo "source $p ${version[$p]}"; done
    printf '%s\n' "$1"
  )
  key=$(printf '%s\n' "$key_inputs" | sha256sum | cut -c1-16)
  prefix=$cache_root/$key
  stamp=$prefix/.complete
  # One run at a time per key: a second caller waits and then finds the prefix built.
  exec 9>"$cache_root/$key.lock"
  flock 9
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
    log "up to date: $prefix"
    echo "$prefix" >&3
    exit 0
  fi
  log "building $key into $prefix"
  rm -rf "$prefix"
  mkdir -p "$prefix"
  work=$(mktemp -d "$cache_root/.work.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/src" "$work/logs"
}

declare -A srcdir
fetch_sources() {
  local p dir
  # apt downloads as the unprivileged _apt user when it runs as root.
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
    chown _apt "$work/src"
  fi
  log "fetching sources: $(for p in "${SOURCE_PACKAGES[@]}"; do printf '%s=%s ' "$p" "${version[$p]}"; done)"
  (cd "$work/src" && apt-get "${apt_opts[@]}" source -qq "${SOURCE_PACKAGES[@]}") \
    >"$work/logs/fetch.log" 2>&1 || { tail -n 30 "$work/logs/fetch.log"; die "apt-get source failed"; }
  : >"$prefix/versions.txt"
  for p in "${SOURCE_PACKAGES[@]}"; do
    [ -f "$work/src/${p}_${version[$p]}.dsc" ] || die "fetched $p is not version ${version[$p]}"
    dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$p-*" | head -n1)
    [ -n "$dir" ] || die "no unpacked source for $p"
    srcdir[$p]=$dir
    # The changelog has the full version (with any epoch) of what was unpacked.
    echo "$p $(dpkg-parsechangelog -l "$dir/debian/changelog" -S Version)" >>"$prefix/versions.txt"
  done
}

build() { # build PACKAGE [SOURCE-SUBDIR] -- CMAKE-ARGS...
  local p=$1 sub=. start=$SECONDS
  shift
  if [ "$1" != -- ]; then sub=$1; shift; fi
  shift
  local log_file=$work/logs/$p.log
  log "building $p ${version[$p]}"
  if ! {
    cmake -S "${srcdir[$p]}/$sub" -B "$work/build/$p" \
      "${BUILD_ARGS[@]}" \
      -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DCMAKE_INSTALL_LIBDIR=lib \
      -DCMAKE_INSTALL_INCLUDEDIR=include \
      -DBUILD_SHARED_LIBS=OFF \
      "$@" &&
      cmake --build "$work/build/$p" -j "$jobs" &&
      cmake --install "$work/build/$p"
  } >"$log_file" 2>&1; then
    tail -n 40 "$log_file"
    die "$p failed; the whole log was $log_file"
  fi
  log "built $p in $((SECONDS - start)) s"
}

# HarfBuzz's built-in Unicode functions and OpenType shaper, and its subsetter, only. Its
# exported target takes its include folder from CMAKE_INSTALL_INCLUDEDIR before it includes
# GNUInstallDirs, so without the value that `build` gives the target would point at /harfbuzz.
HARFBUZZ_ARGS=(
  -DHB_BUILD_SUBSET=ON -DHB_HAVE_FREETYPE=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF
  -DHB_HAVE_GRAPHITE2=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF -DHB_BUILD_UTILS=OFF
)

# libharfbuzz.a is a single object, the amalgamated src/harfbuzz.cc, and libharfbuzz-subset.a
# repeats some of the files that it includes (hb-static.cc, hb-number.cc, ...): a program
# linking both stops on multiple definitions. Those members go from the subset library;
# libharfbuzz.a, which follows it on every link line, has them.
dedupe_harfbuzz_subset() { # dedupe_harfbuzz_subset AR RANLIB
  local ar=$1 ranlib=$2 amalgam=${srcdir[harfbuzz]}/src/harfbuzz.cc member file dups=()
  [ -f "$amalgam" ] || die "no $amalgam"
  for member in $("$ar" t "$prefix/lib/libharfbuzz-subset.a"); do
    file=${member%.obj}
    file=${file%.o}
    if grep -qxF "#include \"$file\"" "$amalgam"; then
      dups+=("$member")
    fi
  done
  if [ "${#dups[@]}" -gt 0 ]; then
    "$ar" d "$prefix/lib/libharfbuzz-subset.a" "${dups[@]}"
    "$ranlib" "$prefix/lib/libharfbuzz-subset.a"
    log "removed from libharfbuzz-subset.a, already in libharfbuzz.a: ${dups[*]}"
  fi
}

# Debian's copyright file of each package, and the files given for it.
copy_licence() { # copy_licence PACKAGE FILE...
  local dest=$prefix/licenses/$1 f
  shift
  mkdir -p "$dest"
  for f in "$@"; do
    [ -f "$f" ] || die "missing licence file $f"
    cp "$f" "$dest/"
  done
}

finish() {
  printf '%s\n' "$key_inputs" >"$prefix/key-inputs.txt"
  # Written last: a prefix without it is a broken build and is redone.
  echo "$key" >"$stamp"
  log "done: $prefix"
  echo "$prefix" >&3
}
