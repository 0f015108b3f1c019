# Sourced. ensure_wine_prefix PREFIX: makes PREFIX a ready 64-bit Wine prefix (WoW64, so it
# runs 32-bit and 64-bit programs) unless it already is one of the current Wine.
#
# A fresh prefix is 1.3 GB and a wineboot of its own; the test trees need a dozen. So one
# template prefix is booted once per Wine version (under a lock, the trees run side by side)
# and every prefix is a clone of it: the DLLs and programs Wine placed in it are hard links
# to the template's, since nothing writes to them in place; every other file (the registry,
# the .ini files Wine rewrites) is a prefix's own copy. A clone costs a few megabytes.
# The template lives in build/wine-template, or where PEXTOR_WINE_TEMPLATE says.
# Expects no wineserver running for PREFIX.

wine_prefix_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine_prefix_template=${PEXTOR_WINE_TEMPLATE:-$wine_prefix_root/build/wine-template}
# Files that stay shared between template and clone: what wineboot installs and no one edits.
wine_prefix_shared='.*\.\(dll\|exe\|drv\|sys\|ocx\|cpl\|acm\|ax\|tlb\|nls\|ds\|mui\|msstyles\|com\|vxd\|dll16\|exe16\|mod16\)'

# What identifies the Wine a prefix was made by: its version and the date of its wine.inf,
# which is what makes Wine update a prefix in place (and so rewrite the shared files).
wine_prefix_key() {
  printf '%s %s\n' "$(wine --version 2>/dev/null)" \
    "$(stat -c %Y /usr/share/wine/wine.inf 2>/dev/null || echo none)"
}

wine_prefix_is_current() {
  [ -f "$1/system.reg" ] && [ "$(cat "$1/.pextor-wine" 2>/dev/null)" = "$(wine_prefix_key)" ]
}

wine_prefix_boot_template() {
  local template=$wine_prefix_template
  rm -rf "$template" && mkdir -p "$template" || return 1
  (
    export WINEPREFIX=$template WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    wine wineboot --init </dev/null >/dev/null 2>&1
    status=$?
    # The registry reaches the disk when the prefix's server ends.
    wineserver -w >/dev/null 2>&1
    exit $status
  ) || { echo "wine-prefix: wineboot of the template failed" >&2; return 1; }
  [ -f "$template/system.reg" ] || { echo "wine-prefix: the template has no registry" >&2; return 1; }
  wine_prefix_key >"$template/.pextor-wine"
}

ensure_wine_prefix() {
  local prefix=$1 template=$wine_prefix_template
  wine_prefix_is_current "$prefix" && return 0
  mkdir -p "$(dirname "$template")" "$prefix" || return 1
  (
    flock 8
    wine_prefix_is_current "$template" || wine_prefix_boot_template
  ) 8>"$template.lock" || return 1

  # A prefix of another Wine, or one left half-made, is made again; the session lock of
  # wine-run.sh in it stays.
  find "$prefix" -mindepth 1 -maxdepth 1 ! -name .session.lock -exec rm -rf {} + || return 1
  local link=-l
  ln "$template/.pextor-wine" "$prefix/.link-probe" 2>/dev/null || link=""
  rm -f "$prefix/.link-probe"
  cp -a $link "$template/drive_c" "$template/dosdevices" "$prefix/" || return 1
  if [ -n "$link" ]; then
    find "$prefix/drive_c" -type f -links +1 ! -iregex "$wine_prefix_shared" -exec bash -c \
      'for f; do cp -p "$f" "$f.own" && mv -f "$f.own" "$f" || exit 1; done' copy-own {} + ||
      return 1
  fi
  cp -p "$template/.update-timestamp" "$template/user.reg" "$template/userdef.reg" "$prefix/" &&
    cp -p "$template/.pextor-wine" "$prefix/" || return 1
  # The system registry last: a prefix with it is complete.
  cp -p "$template/system.reg" "$prefix/system.reg.new" &&
    mv -f "$prefix/system.reg.new" "$prefix/system.reg"
}
