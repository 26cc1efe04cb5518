# Shared by the tools: which Windows architecture this host can run under Wine,
# and where each build lives.
#   build/      the 32-bit product (always built); build/dist is the program folder
#   build-x64/  the same code as 64-bit programs, for hosts without 32-bit support
sf_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# i686 when the kernel runs 32-bit programs (32-bit Wine), else x86_64.
sf_test_arch() {
  if [ -n "${SF_ARCH:-}" ]; then echo "$SF_ARCH"; return; fi
  if /usr/lib/wine/wine --version >/dev/null 2>&1; then echo i686; else echo x86_64; fi
}

sf_build_dir() {
  case "$1" in
    i686) echo "$sf_root/build" ;;
    x86_64) echo "$sf_root/build-x64" ;;
  esac
}

sf_build() {
  local arch=$1 dir
  dir=$(sf_build_dir "$arch")
  if [ ! -f "$dir/build.ninja" ]; then
    sf_step "configuring $dir" \
      "read CMake's message above; run tools/setup for missing tools, or remove $dir and try again"
    cmake -S "$sf_root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$sf_root/cmake/toolchain-$arch-mingw.cmake" >/dev/null
  fi
  sf_step "building $dir" \
    "the compiler's or linker's message is above; check that $dir is writable, or remove $dir for a clean build"
  cmake --build "$dir"
}

# Failing steps. A tool calls sf_catch_failures once, then sf_step LABEL HINT
# before each step that can fail; when a command of the step fails, one line
# names the step and what to try, and the tool exits with the command's code.
# Tools started by a tool share one note, so only the innermost failing tool
# writes the line and it stays the last one.
sf_tool=$(basename "$0")
sf_step_label="starting"
sf_step_hint="run the tool again with bash -x to see the failing command"

sf_step() {
  sf_step_label=$1
  sf_step_hint=$2
}

# Says that the current step failed (once for the whole chain of tools).
sf_report_failure() {
  local rc=$1 line
  if [ -n "${SF_STEP_NOTE:-}" ] && [ -s "$SF_STEP_NOTE" ]; then return 0; fi
  line="$sf_tool: failed at: $sf_step_label (exit $rc); try: $sf_step_hint"
  echo "$line" >&2
  if [ -n "${SF_STEP_NOTE:-}" ]; then echo "$line" >>"$SF_STEP_NOTE" 2>/dev/null || true; fi
}

sf_on_error() {
  local rc=$?
  trap - ERR
  sf_report_failure "$rc"
  exit "$rc"
}

# An explicit check that failed: sf_fail LABEL HINT.
sf_fail() {
  sf_step "$1" "$2"
  sf_report_failure 1
  exit 1
}

# Commands run when the tool exits, whatever its end: sf_at_exit COMMAND
# (one trap for all of them, so a later one never replaces an earlier one).
sf_exit_commands=()
sf_at_exit() {
  sf_exit_commands+=("$1")
  trap sf_run_exit_commands EXIT
}
sf_run_exit_commands() {
  local command
  for command in "${sf_exit_commands[@]}"; do eval "$command" || true; done
}

sf_catch_failures() {
  set -E
  trap sf_on_error ERR
  if [ -z "${SF_STEP_NOTE:-}" ]; then
    # The tool that made the note removes it; without a writable temporary
    # folder every tool just reports for itself.
    if SF_STEP_NOTE=$(mktemp "${TMPDIR:-/tmp}/sealforge-step.XXXXXX" 2>/dev/null); then
      export SF_STEP_NOTE
      sf_made_note=1
      sf_at_exit 'rm -f "$SF_STEP_NOTE"'
    else
      SF_STEP_NOTE=""
    fi
  fi
}
