# Fetches Debian source packages into a folder, one subfolder per package with the version in
# its .debian-version file. Sourced by the scripts that build libraries from Debian's sources.
#
# apt fetches them with source lists of its own, made from the machine's Debian lists: a deb-src
# line for each archive the machine already uses, so the sources match its packages, while the
# machine's own apt configuration (and the package lists every `apt-get update` reads) is left
# as it is.

# debian_sources DEST PACKAGE...: fetches the packages not yet in DEST.
debian_sources() {
  local dest="$1"
  shift
  local fetch=() p
  for p in "$@"; do
    [ -f "$dest/$p/.debian-version" ] || fetch+=("$p")
  done
  ((${#fetch[@]})) || return 0
  local work="$dest.work"
  rm -rf "$work"
  mkdir -p "$work/parts" "$work/lists/partial" "$work/cache/archives/partial" "$work/src"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$work/parts/debian.sources"
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$work/parts/debian.list"
  fi
  if ! cat "$work"/parts/* 2>/dev/null | grep -q 'deb-src'; then
    echo "no Debian package source in /etc/apt to fetch ${fetch[*]} from" >&2
    return 1
  fi
  local apt_src=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/parts"
                 -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache")
  if [ "$(id -u)" -eq 0 ]; then apt_src+=(-o APT::Sandbox::User=root); fi
  echo "fetching the Debian sources of ${fetch[*]} into $dest" >&2
  apt-get "${apt_src[@]}" update -qq
  (cd "$work/src" && apt-get "${apt_src[@]}" source -qq "${fetch[@]}" >/dev/null)
  local dsc version upstream dir
  for p in "${fetch[@]}"; do
    dsc=("$work/src/${p}_"*.dsc)
    version="$(sed -n 's/^Version: //p' "${dsc[0]}")"
    # dpkg-source unpacks into PACKAGE-UPSTREAM: the version without its epoch and revision.
    upstream="${version#*:}"
    upstream="${upstream%-*}"
    dir="$work/src/$p-$upstream"
    rm -rf "${dest:?}/$p"
    mkdir -p "$dest"
    mv "$dir" "$dest/$p"
    echo "$version" >"$dest/$p/.debian-version"
  done
  rm -rf "$work"
}
