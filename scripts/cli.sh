# Sourced by the project's shell scripts, so that they all answer alike: -h/--help on stdout
# with status 0, --version, usage errors on stderr with status 2, "name: what: reason" failures.
# Before sourcing, a script sets `script_usage` (its help text; the lines up to the first empty
# one are the synopsis that a usage error repeats).

script_name=$(basename "$0")
cli_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The one version of the project: project(VERSION) in the top CMakeLists.txt.
cli_version() {
  local version
  version=$(sed -n 's/^project(shadowkit VERSION \([0-9.]*\).*/\1/p' "$cli_root/CMakeLists.txt")
  echo "$script_name (shadowkit) ${version:-unknown}"
}

# A script of scripts/ is named in the hint as its synopsis names it, scripts/NAME: the bare
# name is no command ("test" is the shell's own).
cli_hint_name() {
  if [ "$(cd "$(dirname "$0")" && pwd)" = "$cli_root/scripts" ]; then
    echo "scripts/$script_name"
  else
    echo "$script_name"
  fi
}

cli_usage_error() {
  {
    echo "$script_name: $1"
    # The synopsis by expansion, not by a pipe into a reader that quits early: under pipefail
    # the writer's SIGPIPE would end the script with 141 instead of 2.
    printf '%s\n' "${script_usage%%$'\n\n'*}"
    echo "Try '$(cli_hint_name) --help' for more information."
  } >&2
  exit 2
}

cli_fail() {
  echo "$script_name: $1: $2" >&2
  exit 1
}

# -h/--help and --version anywhere before "--" answer and exit.
cli_standard_options() {
  local word
  for word in "$@"; do
    case $word in
      --) return 0 ;;
      -h|--help) printf '%s\n' "$script_usage"; exit 0 ;;
      --version) cli_version; exit 0 ;;
    esac
  done
}

# cli_whole_number NAME VALUE MIN MAX: a usage error unless VALUE is a whole number in range.
cli_whole_number() {
  local name=$1 value=$2 min=$3 max=$4
  if ! [[ $value =~ ^[0-9]{1,9}$ ]] || (( 10#$value < min || 10#$value > max )); then
    cli_usage_error "$name must be a whole number from $min to $max, not '$value'"
  fi
}

# cli_seconds NAME VALUE: a usage error unless VALUE is a positive number of seconds (decimals
# allowed, as sleep takes them).
cli_seconds() {
  local name=$1 value=$2
  if ! [[ $value =~ ^[0-9]{1,6}(\.[0-9]+)?$ ]] || [[ $value =~ ^0+(\.0*)?$ ]]; then
    cli_usage_error "$name must be a positive number of seconds, not '$value'"
  fi
}

# cli_no_arguments "$@": a usage error for any word (after the standard options).
cli_no_arguments() {
  [ $# -eq 0 ] && return 0
  case $1 in
    -*) cli_usage_error "unknown option '$1'" ;;
    *) cli_usage_error "unexpected argument '$1'" ;;
  esac
}

# cli_output_file PATH: fails unless a file can be created or replaced at PATH.
cli_output_file() {
  local path=$1 folder
  folder=$(dirname -- "$path")
  [ -d "$path" ] && cli_fail "$path" "is a directory"
  [ -e "$folder" ] || cli_fail "$path" "No such file or directory"
  [ -d "$folder" ] || cli_fail "$path" "Not a directory"
  [ -w "$folder" ] || cli_fail "$path" "Permission denied"
  return 0
}
