# Sourced by scripts/bootstrap and scripts/build-debs: install_debian_packages PKG...
# installs those of the Debian packages not installed yet (as root, or through sudo),
# refreshing the package lists only when one has no install candidate. A package named in
# the caller's PROVIDED_BY_COMMAND (package -> command) counts as present when the command
# exists. The caller defines say and die.
declare -A PROVIDED_BY_COMMAND  # keeps the caller's entries; an empty map when it has none
install_debian_packages() {
  local pkg cmd missing=() SUDO=()
  for pkg in "$@"; do
    cmd=${PROVIDED_BY_COMMAND[$pkg]:-}
    if [[ -n $cmd ]] && command -v "$cmd" >/dev/null 2>&1; then continue; fi
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed'; then
      missing+=("$pkg")
    fi
  done
  if ((${#missing[@]} == 0)); then
    say "Debian packages: all present"
    return 0
  fi
  if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null 2>&1 ||
      die "missing Debian packages (${missing[*]}) and not root; run as root or install sudo"
    SUDO=(sudo)
  fi
  say "installing ${#missing[@]} Debian package(s): ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  local needs_update=0
  for pkg in "${missing[@]}"; do
    if ! apt-cache policy "$pkg" 2>/dev/null | grep -q 'Candidate: [0-9]'; then needs_update=1; break; fi
  done
  if ((needs_update)); then
    say "refreshing the package lists (apt-get update)"
    "${SUDO[@]}" apt-get update -q || die "apt-get update failed; check the network and /etc/apt/sources.list"
  fi
  "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" \
    || die "could not install: ${missing[*]}; see apt-get's message above"
}
