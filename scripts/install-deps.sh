#!/usr/bin/env bash
# Installs the Debian packages that the named parts of the project need.
#   scripts/install-deps.sh [build] [test] [fuzz] [windows] [bench] [package]
# Packages already present are not touched; missing ones are installed with
# apt-get when running as root, otherwise listed with the command to run.
set -euo pipefail

declare -A groups=(
  [build]="cmake make g++ pkg-config libxml2-dev libxslt1-dev"
  [test]="libgtest-dev xsltproc docbook-xml docbook-xsl docbook-xsl-ns ninja-build"
  [fuzz]="clang libclang-rt-14-dev"
  [windows]="cmake make g++-mingw-w64-x86-64 wine64 googletest zip"
  [bench]="python3 time xsltproc xalan libsaxonhe-java"
  [package]="dpkg-dev file lintian man-db xsltproc"
)

wanted=()
for group in "${@:-build}"; do
  [[ -n "${groups[$group]:-}" ]] || { echo "install-deps: unknown group '$group'" >&2; exit 2; }
  wanted+=(${groups[$group]})
done

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install-deps: run as root, or: sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=600 update -qq
apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}" >/dev/null
