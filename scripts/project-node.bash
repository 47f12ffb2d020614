# Sourced by the project's scripts (and mirrored in the Makefile): puts the Node.js that
# scripts/bootstrap installs in .tools/node first on PATH, so that every build, suite and
# benchmark runs on that one pinned Node.js whatever the machine carries, and native
# add-ons, if any, build against its headers. Fails when bootstrap has not run yet.
bilvaro_node_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/.tools/node"
if [[ ! -x $bilvaro_node_dir/bin/node ]]; then
  printf '%s: no Node.js in %s; run scripts/bootstrap (or make bootstrap) first\n' \
    "${0##*/}" "$bilvaro_node_dir" >&2
  unset bilvaro_node_dir
  return 1
fi
[[ :$PATH == ":$bilvaro_node_dir/bin:"* ]] || PATH="$bilvaro_node_dir/bin:$PATH"
export PATH
export npm_config_nodedir="$bilvaro_node_dir"
unset bilvaro_node_dir
