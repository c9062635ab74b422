#!/usr/bin/env bash
# deb.sh <build dir> <expected version> <release date, YYYY-MM-DD>
# Builds the Debian package from the build tree into a temporary folder and
# checks its control data, its changelog, its maintainer scripts, its contents
# and lintian's verdict. Nothing is installed on this machine.
set -euo pipefail

build=$1
version=$2
release_date=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if ! (cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack -G DEB failed"
fi

arch=$(dpkg --print-architecture)
deb=$work/out/brovix_${version}-1_${arch}.deb
[[ -f $deb ]] || fail "no $(basename "$deb") in cpack's output: $(ls "$work/out")"

echo "== dpkg-deb -I"
dpkg-deb -I "$deb"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == brovix ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "${version}-1" ]] || fail "Version is '$(field Version)', expected ${version}-1"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture is '$(field Architecture)'"
[[ $(field Maintainer) == "Brovix developers <packages@brovix.example>" ]] ||
    fail "Maintainer is '$(field Maintainer)'"

# The changelog is written by hand, entry by entry: its newest entry must be
# this release, with the version and the date the build has.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/brovix/changelog.Debian.gz | gzip -cd >"$work/changelog" ||
    fail "the package has no readable changelog.Debian.gz"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[[ $changelog_version == "${version}-1" ]] ||
    fail "the changelog's newest entry is $changelog_version, expected ${version}-1 (resources/debian/changelog)"
changelog_date=$(date -u -d "$(dpkg-parsechangelog -l "$work/changelog" -S Date)" +%F)
[[ $changelog_date == "$release_date" ]] ||
    fail "the changelog's newest entry is dated $changelog_date, expected $release_date (resources/debian/changelog)"

# Depends: the package names, without versions or alternatives' operators.
mapfile -t depends < <(field Depends | tr ',|' '\n' | awk 'NF { print $1 }' | sort -u)
# From dpkg-shlibdeps (the libraries the four programs link) and the
# packages used by name at run time, which no tool can compute.
for pkg in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6webenginewidgets6 \
    libmdb3 libcsv3 \
    libodbc2 libodbcinst2 odbc-mdbtools qt6-qpa-plugins fonts-comic-neue fonts-liberation2 xdg-utils; do
    printf '%s\n' "${depends[@]}" | grep -qxF "$pkg" || fail "Depends lacks $pkg: $(field Depends)"
done

# Recommends: the Wayland plugin and notify-send.
for pkg in qt6-wayland libnotify-bin; do
    field Recommends | tr ',|' '\n' | awk 'NF { print $1 }' | grep -qxF "$pkg" ||
        fail "Recommends lacks $pkg: $(field Recommends)"
done

# The package must leave the system's ODBC set-up alone: no maintainer script
# or conffile may touch it.
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm config triggers conffiles; do
    if [[ -f $work/control/$script ]] && grep -qi odbc "$work/control/$script"; then
        echo "== $script" >&2
        cat "$work/control/$script" >&2
        fail "$script mentions ODBC"
    fi
done

# Contents.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/files"
expected=(
    /usr/bin/brovix
    /usr/bin/brovix-catalog
    /usr/libexec/brovix/brovix-mdb-reader
    /usr/libexec/brovix/brovix-odbc-reader
    /usr/libexec/brovix/libbrovix-photos.so
    /usr/libexec/brovix/libbrovix-webengine.so
    /usr/share/applications/example.brovix.Brovix.desktop
    /usr/share/icons/hicolor/48x48/apps/example.brovix.Brovix.png
    /usr/share/icons/hicolor/scalable/apps/example.brovix.Brovix.svg
    /usr/share/metainfo/example.brovix.Brovix.metainfo.xml
    /usr/share/man/man1/brovix.1.gz
    /usr/share/man/man1/brovix-catalog.1.gz
    /usr/share/brovix/tesk.mdb
    /usr/share/doc/brovix/copyright
    /usr/share/doc/brovix/changelog.Debian.gz
)
for file in "${expected[@]}"; do
    grep -qxF "$file" "$work/files" || fail "the package lacks $file"
done
if grep -i '^/etc/.*odbc' "$work/files"; then
    fail "the package ships an ODBC configuration file"
fi

echo "== lintian"
if ! lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log"
    fail "lintian reports errors"
fi
cat "$work/lintian.log"
echo "PASS: $(basename "$deb")"
