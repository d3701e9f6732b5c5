# Sourced by the scripts that run Windows programs under Wine: the environment
# they run in, and the set-up and tear-down of a Wine prefix of the project's
# own (never the user's ~/.wine).
#   wine_prefix_up PREFIX [DOUBLE_DLL]
#                            creates PREFIX on first use, starts its server;
#                            with DOUBLE_DLL, the double of the XML DOM
#                            component (tests/component_double), registers it
#                            there as "Microsoft.XMLDOM" and the ProgIDs of
#                            the component's XSLT objects
#   wine_prefix_down PREFIX  stops its server and every program in it
# Both leave WINEPREFIX and the rest of the environment exported.

wine_loader=/usr/lib/wine/wine64
wine_server=/usr/lib/wine/wineserver

wine_use_prefix() {  # PREFIX
  # Wine takes only an absolute prefix.
  case $1 in
    /*) export WINEPREFIX=$1 ;;
    *) export WINEPREFIX=$PWD/$1 ;;
  esac
  export WINEDEBUG=-all
  # No .NET or Gecko installers, no desktop menu entries, no debugger.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
  unset DISPLAY WAYLAND_DISPLAY
}

# The double's classes, as tests/component_double/dll_entry.cc defines them:
# the ProgID each serves in the double's prefix, its CLSID and its threading
# model.
wine_double_classes=(
  "Microsoft.XMLDOM {9FC3B789-5454-485B-93D8-BC83323EB2E3} Apartment"
  "Msxml2.FreeThreadedDOMDocument {4C4D4C0E-7D3A-4F7B-9A35-0E5B1F6F2A61} Both"
  "Msxml2.XSLTemplate {B0F3E1D2-51C4-4E8A-8F0D-6A2C9D7E4B13} Both"
)

# Makes each of those ProgIDs name the double's class, served by DLL, in this
# prefix only: the ProgID's CLSID, without the CurVer that would lead to
# Wine's own class, and the class's in-process server.
wine_register_double() {  # DLL
  local classes='HKLM\Software\Classes' dll entry progid clsid model server
  dll=$("$wine_loader" winepath -w "$1" 2>/dev/null) || return 1
  for entry in "${wine_double_classes[@]}"; do
    read -r progid clsid model <<<"$entry"
    server="$classes\\CLSID\\$clsid\\InprocServer32"
    "$wine_loader" reg add "$classes\\$progid\\CLSID" /ve /d "$clsid" /f &&
      { "$wine_loader" reg delete "$classes\\$progid\\CurVer" /f || true; } &&
      "$wine_loader" reg add "$server" /ve /d "$dll" /f &&
      "$wine_loader" reg add "$server" /v ThreadingModel /d "$model" /f || return 1
  done
}

wine_prefix_up() {  # PREFIX [DOUBLE_DLL]
  local double=${2:-}
  wine_use_prefix "$1"
  mkdir -p "$WINEPREFIX"
  local log="$WINEPREFIX.log"
  # One caller at a time sets up; fd 9 holds the lock and is closed for every
  # Wine process, which would otherwise keep it (and the lock) alive.
  (
    flock 9
    local started=0
    "$wine_server" -p600 </dev/null >>"$log" 2>&1 9>&- && started=1
    # The first program on a new server starts Wine's services, and they
    # inherit its standard handles and keep them open: a caller reading that
    # program's output would wait for ever. So the first program is wineboot,
    # writing to the log, which also creates the prefix the first time.
    if [[ $started == 1 || ! -e "$WINEPREFIX/.booted" ]]; then
      timeout 300 "$wine_loader" wineboot </dev/null >>"$log" 2>&1 9>&- || exit 1
      touch "$WINEPREFIX/.booted"
    fi
    if [[ -n $double && ! -e "$WINEPREFIX/.double-registered" ]]; then
      wine_register_double "$double" </dev/null >>"$log" 2>&1 9>&- || exit 1
      touch "$WINEPREFIX/.double-registered"
    fi
  ) 9>"$WINEPREFIX.lock"
}

wine_prefix_down() {  # PREFIX
  wine_use_prefix "$1"
  "$wine_server" -k </dev/null >/dev/null 2>&1 || true
}
