# Sourced by scripts/test: a private PulseAudio server with a null sink "ci_null".
# Works as root in user mode; HOME and XDG_RUNTIME_DIR point into a temporary folder.
start_sound_server() {
  SOUND_SERVER_DIR=$(mktemp -d /tmp/plimtone-pulse.XXXXXX)
  export PLIMTONE_SAVED_HOME=${HOME:-}
  export HOME=$SOUND_SERVER_DIR/home XDG_RUNTIME_DIR=$SOUND_SERVER_DIR/run
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  if pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
      --load=module-native-protocol-unix \
      --load="module-null-sink sink_name=ci_null" >/dev/null 2>&1; then
    for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    pactl set-default-sink ci_null >/dev/null 2>&1 || true
    export PLIMTONE_TEST_SINK=ci_null
  else
    echo "sound-server: could not start PulseAudio; sound tests will skip" >&2
  fi
}
stop_sound_server() {
  pulseaudio --kill >/dev/null 2>&1 || true
  [ -n "${SOUND_SERVER_DIR:-}" ] && rm -rf "$SOUND_SERVER_DIR"
}
