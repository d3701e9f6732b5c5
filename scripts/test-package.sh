#!/usr/bin/env bash
# Builds the Debian package in a release build of its own, checks it with
# lintian, installs it, runs the installed plendrow by bare name from PATH in
# a scratch directory, and removes the package again:
#   scripts/test-package.sh [BUILD_DIRECTORY]    (default build-deb)
# As root (as in CI) the package is installed on this machine with apt-get,
# which also pulls in its dependencies, and purged at the end; otherwise it is
# unpacked with dpkg -x into a throwaway root put first on PATH and MANPATH.
# Exits non-zero when a step or a check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-deb}
jobs=$(nproc)

scripts/install-deps.sh build package

passed=0
failed=0
check() {  # description, command...
  local description=$1
  shift
  if "$@"; then
    echo "ok: $description"
    passed=$((passed + 1))
  else
    echo "FAILED: $description" >&2
    failed=$((failed + 1))
  fi
}
fail() {
  echo "test-package: $*" >&2
  return 1
}

echo "== $dir (Debian package)"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DPLENDROW_TESTS=OFF >/dev/null
cmake --build "$dir" -j"$jobs" >/dev/null
rm -f "$dir"/plendrow_*.deb
(cd "$dir" && cpack -G DEB >cpack-deb.log 2>&1) || { cat "$dir/cpack-deb.log" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
deb=$dir/plendrow_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { echo "test-package: no $deb; made: $(ls "$dir"/*.deb 2>/dev/null)" >&2; exit 1; }
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
echo "built $deb"
dpkg-deb -f "$deb" Package Version Section Priority Depends


lintian_clean() {
  local output status=0
  output=$(lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges') || status=$?
  [[ -n $output ]] && sed 's/^/  lintian: /' <<<"$output"
  return $status
}
check "lintian reports no errors" lintian_clean

version_is_the_project_version() {
  local field
  field=$(dpkg-deb -f "$deb" Version)
  [[ $field == "$version" ]] || fail "package version $field, project version $version"
}
check "the package's version is the project's, $version" version_is_the_project_version

# Every library the programs name (readelf's NEEDED), and libexslt, which the
# worker opens at run time, comes from a package that Depends names.
depends_cover_libraries() {
  local unpacked depends arch program soname owner status=0
  unpacked=$(mktemp -d)
  dpkg-deb -x "$deb" "$unpacked"
  depends=", $(dpkg-deb -f "$deb" Depends),"
  arch=$(dpkg --print-architecture)
  for program in "$unpacked"/usr/bin/*; do
    for soname in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p') libexslt.so.0; do
      owner=$(dpkg-query -S "*/$soname" 2>/dev/null |
        sed -n "s|^\([^:,]*\):$arch: \(/usr\)\{0,1\}/lib/.*/$soname\$|\1|p" | head -n 1)
      if [[ -z $owner ]]; then
        fail "$(basename "$program") needs $soname, which no installed package ships"
        status=1
      elif [[ $depends != *", $owner "* && $depends != *", $owner,"* ]]; then
        fail "$(basename "$program") needs $soname from $owner, which Depends does not name"
        status=1
      fi
    done
  done
  rm -rf "$unpacked"
  return $status
}
check "Depends names the package of every library the programs need" depends_cover_libraries

# Install.
mode=root
[[ $(id -u) -eq 0 ]] && mode=machine
if [[ $mode == machine ]] && dpkg-query -W -f='${Status}' plendrow 2>/dev/null | grep -q "ok installed"; then
  echo "test-package: purging the plendrow package left installed on this machine"
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 purge -y -qq plendrow >/dev/null
fi
# The package's files, as absolute paths, and which of them (the shared
# directories) this machine has before the package comes.
mapfile -t package_paths < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^$')
declare -A existed=()
if [[ $mode == machine ]]; then
  for path in "${package_paths[@]}"; do
    [[ -e $path ]] && existed[$path]=1
  done
fi
if [[ $mode == machine ]]; then
  hash -r
  if other=$(command -v plendrow); then
    echo "test-package: $other is on PATH already and would be the one run; remove it first" >&2
    exit 1
  fi
  remove_package() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 purge -y plendrow >"$dir/apt-purge.log" 2>&1
  }
  trap 'remove_package || true' EXIT
  echo "installing the package on this machine: apt-get install ./$(basename "$deb")"
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y "$deb" >"$dir/apt-install.log" 2>&1 ||
    { cat "$dir/apt-install.log" >&2; exit 1; }
  prefix=""
else
  prefix=$(mktemp -d)
  remove_package() { rm -rf "$prefix"; }
  trap 'remove_package || true' EXIT
  echo "not root: unpacking the package into the throwaway root $prefix (dpkg -x) instead of installing it"
  dpkg -x "$deb" "$prefix"
  export PATH="$prefix/usr/bin:$PATH"
  export MANPATH="$prefix/usr/share/man"
fi
hash -r

expected_files=(/usr/bin/plendrow /usr/bin/zemblat /usr/share/man/man1/plendrow.1.gz
  /usr/share/doc/plendrow/README.md /usr/share/doc/plendrow/copyright /usr/share/doc/plendrow/changelog.gz)
installed_as_expected() {
  local listed file status=0
  if [[ $mode == machine ]]; then
    listed=$(dpkg -L plendrow)
  else
    listed=$(cd "$prefix" && find . -mindepth 1 | sed 's|^\.||')
  fi
  for file in "${expected_files[@]}"; do
    grep -qx "$file" <<<"$listed" || { fail "the package does not list $file"; status=1; }
    [[ -f $prefix$file ]] || { fail "$prefix$file is not installed"; status=1; }
  done
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$prefix/usr/share/doc/plendrow/copyright" || { fail "the copyright file is not in the DEP-5 format"; status=1; }
  [[ $(command -v plendrow) == "$prefix/usr/bin/plendrow" ]] ||
    { fail "plendrow from PATH is $(command -v plendrow), not $prefix/usr/bin/plendrow"; status=1; }
  return $status
}
listing="dpkg -L plendrow"
[[ $mode == machine ]] || listing="the throwaway root"
check "$listing: both programs, the man page, the README, copyright and changelog" installed_as_expected

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; remove_package || true' EXIT
cp examples/catalogue.xml examples/catalogue.xsl "$scratch/"

runs_the_example() (
  cd "$scratch"
  local status=0
  plendrow catalogue.xml catalogue.xsl catalogue.html >stdout.txt || status=$?
  [[ $status -eq 0 ]] || fail "plendrow exited with $status"
  [[ ! -s stdout.txt ]] || fail "plendrow printed: $(cat stdout.txt)"
  { xsltproc --nonet catalogue.xsl catalogue.xml && printf '\r\n'; } >expected.html
  cmp -s catalogue.html expected.html || fail "catalogue.html is not xsltproc's output followed by CR LF"
  [[ ! -e plendrow.tmp ]] || fail "plendrow.tmp was left behind"
  [[ $status -eq 0 && ! -s stdout.txt && ! -e plendrow.tmp ]] && cmp -s catalogue.html expected.html
)
check "plendrow from PATH renders the bundled example as xsltproc does, followed by CR LF" runs_the_example

reports_a_bad_document() (
  cd "$scratch"
  local status=0
  printf '<a>\n<b>\n</a>\n' >bad.xml
  plendrow bad.xml catalogue.xsl bad.html >report.txt || status=$?
  printf 'bad.xml(3):Opening and ending tag mismatch: b line 2 and a\n' >expected-report.txt
  [[ $status -eq 0 ]] || fail "plendrow exited with $status"
  cmp -s report.txt expected-report.txt || fail "the report was: $(cat report.txt)"
  [[ ! -e bad.html ]] || fail "bad.html was written"
  [[ ! -e plendrow.tmp ]] || fail "plendrow.tmp was left behind"
  [[ $status -eq 0 && ! -e bad.html && ! -e plendrow.tmp ]] && cmp -s report.txt expected-report.txt
)
check "plendrow from PATH reports a malformed document's line, exits 0, leaves no plendrow.tmp" reports_a_bad_document

# The worker opens libexslt at run time: the dependency added by hand for it.
runs_exslt() (
  cd "$scratch"
  cat >exslt.xsl <<'EOF'
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:str="http://exslt.org/strings" exclude-result-prefixes="str">
  <xsl:output method="text"/>
  <xsl:template match="/"><xsl:value-of select="str:padding(3, '*')"/></xsl:template>
</xsl:stylesheet>
EOF
  local status=0
  plendrow catalogue.xml exslt.xsl exslt.txt >stdout.txt || status=$?
  [[ $status -eq 0 && ! -s stdout.txt && $(cat exslt.txt 2>/dev/null) == $'***\r' ]] ||
    fail "an EXSLT stylesheet gave status $status, report '$(cat stdout.txt)', output '$(cat exslt.txt 2>/dev/null)'"
)
check "plendrow from PATH runs a stylesheet that uses EXSLT" runs_exslt

finds_the_man_page() {
  local page
  page=$(cd "$scratch" && man -w plendrow) || { fail "man -w plendrow found nothing"; return 1; }
  [[ $page == "$prefix/usr/share/man/man1/plendrow.1.gz" ]] || fail "man -w plendrow gives $page"
}
check "man -w plendrow finds the installed page" finds_the_man_page

# Remove.
if [[ $mode == machine ]]; then
  echo "removing the package: apt-get purge -y plendrow"
fi
remove_package || { cat "$dir/apt-purge.log" >&2; exit 1; }
trap 'rm -rf "$scratch"' EXIT
hash -r
nothing_left() {
  local path status=0
  if [[ $mode == machine ]] && dpkg-query -W -f='${Status}' plendrow 2>/dev/null | grep -qv "not-installed"; then
    fail "dpkg still knows plendrow: $(dpkg-query -W -f='${Status}' plendrow)"
    status=1
  fi
  for path in "${package_paths[@]}"; do
    [[ -n ${existed[$path]:-} ]] && continue
    [[ ! -e $prefix$path && ! -L $prefix$path ]] || { fail "$prefix$path is left behind"; status=1; }
  done
  if command -v plendrow >/dev/null; then
    fail "plendrow is still on PATH: $(command -v plendrow)"
    status=1
  fi
  return $status
}
check "removing the package leaves none of its files, and no plendrow on PATH" nothing_left

echo "package: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
