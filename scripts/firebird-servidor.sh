# Sourced by scripts/test.sh: starts a Firebird server on 127.0.0.1:3050 for the server-mode
# tests (unless one already listens there) and stops it again on exit.
FB_SERVIDOR_PID=""

fb_escutando() {
  (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null
}

fb_inicia() {
  export GERADOR_SERVIDOR_PASTA="${GERADOR_SERVIDOR_PASTA:-/tmp/gerador-fbservidor}"
  mkdir -p "$GERADOR_SERVIDOR_PASTA"
  chmod 777 "$GERADOR_SERVIDOR_PASTA"
  if ! fb_escutando; then
    /usr/sbin/firebird >"$GERADOR_SERVIDOR_PASTA/servidor.log" 2>&1 &
    FB_SERVIDOR_PID=$!
    for _ in $(seq 1 50); do
      fb_escutando && break
      sleep 0.2
    done
  fi
  if ! fb_escutando; then
    echo "servidor Firebird não iniciou (veja $GERADOR_SERVIDOR_PASTA/servidor.log)" >&2
    return 1
  fi
  export GERADOR_SERVIDOR_TESTE=127.0.0.1
  # SYSDBA's password, as the Debian package keeps it.
  GERADOR_SERVIDOR_SYSDBA="$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password)"
  export GERADOR_SERVIDOR_SYSDBA
}

fb_para() {
  if [ -n "$FB_SERVIDOR_PID" ]; then
    kill "$FB_SERVIDOR_PID" 2>/dev/null || true
    # The server may linger on SIGTERM; give it a few seconds, then end it.
    for _ in $(seq 1 25); do
      kill -0 "$FB_SERVIDOR_PID" 2>/dev/null || break
      sleep 0.2
    done
    kill -9 "$FB_SERVIDOR_PID" 2>/dev/null || true
    wait "$FB_SERVIDOR_PID" 2>/dev/null || true
    FB_SERVIDOR_PID=""
  fi
}
