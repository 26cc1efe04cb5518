# Shared by the tools: how this host runs the 32-bit program under Wine, and
# where each build lives.
#   build/      the 32-bit product, the program users get; its suite runs on
#               every host (build/dist is the program folder)
#   build-x64/  the same code as 64-bit programs (the twin): keeps the code
#               word-size neutral and runs at native speed everywhere
sf_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The build a tool runs: i686 (the product) unless SF_ARCH names the twin.
sf_test_arch() {
  echo "${SF_ARCH:-i686}"
}

# Whether this kernel runs 32-bit programs itself. Some kernels have no 32-bit
# user mode at all ("Exec format error"); there the 32-bit program runs under
# qemu-user instead.
sf_host_runs_32bit() {
  /usr/lib/wine/wine --version >/dev/null 2>&1
}

# How the 32-bit program runs here: "native", or "emulated" (qemu-user,
# registered in a binfmt_misc of a private namespace, never system-wide) where
# the kernel cannot, or when SF_EMULATE_32=1 asks for it on any host. Decided
# once by the outermost tool (SF_WAY_32), since inside the namespace every
# 32-bit program runs, whichever way.
sf_way_32() {
  if [ -z "${SF_WAY_32:-}" ]; then
    if [ "${SF_EMULATE_32:-}" = 1 ] || ! sf_host_runs_32bit; then SF_WAY_32=emulated; else SF_WAY_32=native; fi
    export SF_WAY_32
  fi
  echo "$SF_WAY_32"
}

# One line saying which build runs and how, for the tools that start it.
sf_describe_run() {
  case "$1" in
    i686) if [ "$(sf_way_32)" = native ]; then
            echo "the 32-bit program ($(sf_build_dir i686)), run natively by 32-bit Wine"
          else
            local why="this kernel runs no 32-bit code"
            [ "${SF_EMULATE_32:-}" != 1 ] || why="SF_EMULATE_32=1"
            echo "the 32-bit program ($(sf_build_dir i686)), under the qemu-user emulator ($why)"
          fi ;;
    x86_64) echo "the 64-bit twin ($(sf_build_dir x86_64)), run natively by 64-bit Wine" ;;
  esac
}

# The build a benchmark measures: the 32-bit program where this host runs it
# natively. Under the emulator its figures would be the emulator's, so there
# the 64-bit twin is measured; SF_ARCH chooses either. Says which on stderr.
sf_bench_arch() {
  local arch=${SF_ARCH:-}
  if [ -z "$arch" ]; then
    if [ "$(sf_way_32)" = native ]; then arch=i686; else arch=x86_64; fi
  fi
  echo "bench: measuring $(sf_describe_run "$arch")" >&2
  echo "$arch"
}

# The emulator, fetched by tools/setup into a cache outside the repository:
# Debian trixie's qemu-user (10.0), whose qemu-i386 runs 32-bit Wine with
# threads (bookworm's 7.2 crashes on a program's second thread).
sf_qemu_dir() {
  echo "${SF_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/sealforge}/qemu-user"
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
  # Everything, or without the test programs that have no "abi" test where
  # only those run (SF_ABI_TESTS_ONLY=1, set by tools/test), or what
  # SF_BUILD_TARGETS names.
  local targets=(--target all whole_suite_tests)
  [ "${SF_ABI_TESTS_ONLY:-}" != 1 ] || targets=(--target all)
  [ -z "${SF_BUILD_TARGETS:-}" ] || read -r -a targets <<<"--target $SF_BUILD_TARGETS"
  cmake --build "$dir" "${targets[@]}"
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

# Commands run when the tool exits, whatever its end (also when it is
# interrupted or terminated): sf_at_exit COMMAND (one trap for all of them,
# so a later one never replaces an earlier one).
sf_exit_commands=()
sf_at_exit() {
  sf_exit_commands+=("$1")
  trap sf_run_exit_commands EXIT
}
# The last one registered runs first, as what was set up last may rest on
# what was set up before it.
sf_run_exit_commands() {
  local i
  for ((i = ${#sf_exit_commands[@]} - 1; i >= 0; i--)); do eval "${sf_exit_commands[$i]}" || true; done
}

# Runs a command as a child of this tool and waits for it. An interrupt,
# termination or hang-up of this tool is passed on to the child's whole
# process group (the child leads one of its own), so that nothing the command
# started outlives the tool; the tool then exits with the signal's code, after
# its exit commands. A plain foreground child would leave bash deaf to
# signals until the child ended.
sf_run_child() {
  local rc=0 waited=0
  setsid "$@" &
  sf_child=$!
  sf_child_signal=""
  trap 'sf_forward_signal TERM 143' TERM
  trap 'sf_forward_signal INT 130' INT
  trap 'sf_forward_signal HUP 129' HUP
  while :; do
    wait "$sf_child" && rc=0 || rc=$?
    # A signal interrupts the wait (code above 128) while the child still runs.
    kill -0 "$sf_child" 2>/dev/null || break
  done
  sf_exit_on_signals
  if [ -n "$sf_child_signal" ]; then
    # What the child's group still runs gets a few seconds to clean up
    # after itself, then is killed.
    while kill -0 -- "-$sf_child" 2>/dev/null && [ "$waited" -lt 100 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
    kill -KILL -- "-$sf_child" 2>/dev/null || true
    exit "$sf_child_signal"
  fi
  return "$rc"
}
sf_forward_signal() {
  sf_child_signal=$2
  kill -"$1" -- "-$sf_child" 2>/dev/null || kill -"$1" "$sf_child" 2>/dev/null || true
}
# An interrupted tool still runs its exit commands (sf_at_exit).
sf_exit_on_signals() {
  trap 'exit 143' TERM
  trap 'exit 130' INT
  trap 'exit 129' HUP
}

sf_catch_failures() {
  set -E
  trap sf_on_error ERR
  sf_exit_on_signals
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
