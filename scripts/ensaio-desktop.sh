#!/usr/bin/env bash
# The installed package as two new users use it, each on a desktop of their own (Xvfb with
# openbox), at the same time: the program started from its menu entry, the first-start
# window filled for the demo database (made with gerador-csv-demo), the connection tested and
# saved, March generated in the generation window (its folder created when asked), both runs
# started together, the archives checked (unzip -t and --conferir). Pictures of every step
# go to PASTA (docs/configuracao-inicial*.png came from here).
# Needs root, the package installed (apt install ./gerador-csv_<versão>_<arq>.deb), xvfb,
# openbox, xdotool, x11-apps and netpbm. Usage: scripts/ensaio-desktop.sh [PASTA]
set -euo pipefail
fotos=$(realpath -m "${1:-ensaio-desktop}")
mkdir -p "$fotos"
[ "$(id -u)" -eq 0 ] || { echo "ensaio-desktop: rode como root (cria usuários)" >&2; exit 1; }
command -v gerador-csv > /dev/null || { echo "ensaio-desktop: o pacote gerador-csv não está instalado" >&2; exit 1; }
falha() { echo "ensaio-desktop: $*" >&2; exit 1; }
entrada=/usr/share/applications/gerador-csv.desktop
declare -A tela=([gcsv-ana]=91 [gcsv-bruno]=92)
pids=()
limpa() {
  # The programs end with their display.
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  sleep 2
  local uid
  for u in "${!tela[@]}"; do
    uid=$(id -u "$u" 2> /dev/null) || continue
    # The programs end with their display; the user goes once they have.
    for _ in $(seq 1 50); do pgrep -u "$u" > /dev/null || break; sleep 0.2; done
    userdel -r "$u" > /dev/null 2>&1 || echo "ensaio-desktop: não foi possível remover o usuário $u" >&2
    rm -rf "/run/user/$uid"
  done
}
trap limpa EXIT
trap "exit 1" INT TERM

# As the user, in their session (their runtime folder, their display, Brazilian locale);
# `fundo` leaves it running, its runuser's id kept to end it.
ambiente() {
  AMB=(env -i HOME="/home/$1" USER="$1" LOGNAME="$1" PATH=/usr/bin:/bin LANG=pt_BR.UTF-8
       XDG_RUNTIME_DIR="/run/user/$(id -u "$1")" DISPLAY=":${tela[$1]}")
}
como() {
  local u=$1; shift
  ambiente "$u"
  (cd "/home/$u" && exec runuser -u "$u" -- "${AMB[@]}" "$@")
}
fundo() {
  local u=$1; shift
  ambiente "$u"
  (cd "/home/$u" && exec runuser -u "$u" -- "${AMB[@]}" "$@" > /dev/null 2>&1) &
  pids+=($!)
}
# The screen as the X server holds it, with the named window's own contents where it stands
# (a whole-screen reading leaves the program's dialogs black on Xvfb).
foto() {
  local d=$1 saida=$2 nome=${3:-} w x y
  xwd -root -display ":$d" -silent | xwdtopnm 2> /dev/null > "$fotos/.raiz.ppm"
  if [ -n "$nome" ] && w=$(DISPLAY=":$d" xdotool search --onlyvisible --name "$nome" | tail -1) && [ -n "$w" ]; then
    x=$(xwininfo -display ":$d" -id "$w" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -display ":$d" -id "$w" | sed -n 's/.*Absolute upper-left Y: *//p')
    xwd -id "$w" -display ":$d" -silent | xwdtopnm 2> /dev/null > "$fotos/.janela.ppm"
    pnmpaste "$fotos/.janela.ppm" "$x" "$y" "$fotos/.raiz.ppm" > "$fotos/.junta.ppm"
    mv "$fotos/.junta.ppm" "$fotos/.raiz.ppm"
  fi
  pnmdepth 255 "$fotos/.raiz.ppm" 2> /dev/null | pnmtopng > "$fotos/$saida"
  rm -f "$fotos"/.*.ppm
}
espera_janela() {
  local d=$1 nome=$2
  for _ in $(seq 1 100); do
    DISPLAY=":$d" xdotool search --onlyvisible --name "$nome" > /dev/null 2>&1 && return 0
    sleep 0.2
  done
  falha "a janela \"$nome\" não apareceu em :$d"
}

for u in "${!tela[@]}"; do
  d=${tela[$u]}
  userdel -r "$u" > /dev/null 2>&1 || true
  useradd -m -s /bin/bash "$u"
  [ "$(id -nG "$u")" = "$u" ] || falha "$u está em outros grupos: $(id -nG "$u")"
  uid=$(id -u "$u")
  install -d -o "$u" -g "$u" -m 700 "/run/user/$uid"
  fundo "$u" Xvfb ":$d" -screen 0 1024x768x24 -nolisten tcp
  sleep 1.5
  fundo "$u" openbox
  como "$u" gerador-csv-demo "/home/$u/demo" > /dev/null
  # The menu entry, as a desktop starts it.
  como "$u" gio launch "$entrada"
done

for u in "${!tela[@]}"; do
  d=${tela[$u]}
  export DISPLAY=":$d"
  espera_janela "$d" "Configuração da base de dados"
  sleep 1
  foto "$d" "$u-1-primeiro-inicio.png" "Configuração da base de dados"
  # The folder field has the focus; the year follows the folder's name (ARQ2012).
  xdotool type --delay 20 "/home/$u/demo/ARQ2012"
  xdotool key alt+t
  sleep 4
  foto "$d" "$u-2-conexao-testada.png" "Configuração da base de dados"
  xdotool key alt+s
  sleep 3
  [ -f "/home/$u/.config/gerador-csv/tavo.ini" ] || falha "$u: a janela não gravou ~/.config/gerador-csv/tavo.ini"
  grep -q "^Caminho_Base_Dados = /home/$u/demo/" "/home/$u/.config/gerador-csv/tavo.ini" || falha "$u: tavo.ini sem a pasta da base"
  # The generation window: municipality 1342, entity 1, monthly follow-up of March, a folder
  # that does not exist yet.
  xdotool mousemove 95 128 click 1
  sleep 3
  xdotool mousemove 420 184 click 1; sleep 0.5; xdotool key Escape; xdotool type --delay 50 "1342"; xdotool key Tab
  xdotool mousemove 688 184 click 1; xdotool type "1"
  xdotool mousemove 225 281 click 1; sleep 0.3
  xdotool mousemove 400 376 click 1; sleep 0.3; xdotool key Down Down Down
  xdotool mousemove 800 377 click 1; xdotool key ctrl+a; xdotool type --delay 20 "/home/$u/sicom/2012-03"
  sleep 0.5
  foto "$d" "$u-3-geracao.png"
done
unset DISPLAY

# Confirmar on both desktops at once; both answer Sim to creating the folder.
# (Each waits for its own clicks: the sessions run in the background too.)
juntos() {
  local c=()
  for u in "${!tela[@]}"; do DISPLAY=":${tela[$u]}" xdotool "$@" & c+=($!); done
  wait "${c[@]}"
}
juntos mousemove 891 703 click 1
sleep 2
for u in "${!tela[@]}"; do foto "${tela[$u]}" "$u-4-pasta-nova.png" "Atenção"; done
juntos key alt+s
for u in "${!tela[@]}"; do espera_janela "${tela[$u]}" "^Gerador CSV$"; done
sleep 1
for u in "${!tela[@]}"; do
  foto "${tela[$u]}" "$u-5-fim.png" "^Gerador CSV$"
  zip="/home/$u/sicom/2012-03/AM_01342_02_03_2012.ZIP"
  unzip -tq "$zip" > /dev/null || falha "$u: $zip não é um ZIP íntegro"
  como "$u" gerador-csv ok --conferir "$zip" > "$fotos/$u-conferir.txt" || falha "$u: --conferir achou inconsistências"
  travas="/run/user/$(id -u "$u")/gerador-csv/firebird"
  [ "$(stat -c '%U %a' "$travas")" = "$u 700" ] || falha "$u: pasta de travas $travas"
  echo "ensaio-desktop: $u gerou $zip ($(tail -1 "$fotos/$u-conferir.txt" | sed 's/^ *//'))"
done
echo "ensaio-desktop: fotos em $fotos"
