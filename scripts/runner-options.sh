# Sourced by scripts/play: of the window's command line, what the headless runner takes too.
#   runner_options ARG...
# Sets `runner_args` to the options both programs take (with their values, `--seed 3` or
# `--seed=3`) and `dropped_args` to the rest (the window's own: --window 400x800, --screenshot,
# --frames, --font), so that the runner is never handed an option it refuses.
runner_options() {
  runner_args=()
  dropped_args=()
  local arg name
  while [ $# -gt 0 ]; do
    arg=$1
    shift
    name=${arg%%=*}
    case $name in
      --memory | --trace-prefs) runner_args+=("$arg") ;;
      --assets | --data-dir | --seed | --dt | --screen | --script | --trace)
        runner_args+=("$arg")
        if [ "$name" = "$arg" ] && [ $# -gt 0 ]; then
          runner_args+=("$1")
          shift
        fi
        ;;
      *)
        dropped_args+=("$arg")
        # The runner takes no plain words: what follows a dropped option is its value.
        if [[ $arg == --* && $name == "$arg" && $# -gt 0 && $1 != -* ]]; then
          dropped_args+=("$1")
          shift
        fi
        ;;
    esac
  done
}

# The headless demo's command line for the window's ARG...: the demo script in memory, unless the
# player names a script or --memory themselves (the runner takes each once), then `runner_args`.
# Sets `demo_args` and, through runner_options, `dropped_args`.
headless_demo_args() {
  runner_options "$@"
  local arg memory=1 script=1
  for arg in ${runner_args[@]+"${runner_args[@]}"}; do
    case ${arg%%=*} in
      --memory) memory= ;;
      --script) script= ;;
    esac
  done
  demo_args=()
  [ -n "$memory" ] && demo_args+=(--memory)
  [ -n "$script" ] && demo_args+=(--script scripts/demo.mm)
  demo_args+=(${runner_args[@]+"${runner_args[@]}"})
}
