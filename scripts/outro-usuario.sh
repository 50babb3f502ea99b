#!/usr/bin/env bash
# The program as users of the machine other than root use it, after a Firebird server has run
# (its lock folder /tmp/firebird then belongs to the group firebird): two users created here,
# in no group of Firebird's.
#  1. Each builds the demo in their own ~/.config/gerador-csv and generates a month from it:
#     the embedded engine keeps its locks in the user's own folder.
#  2. One database file, two users: while the first holds it open (isql, with the first
#     user's lock folder), the second's run is refused in the program's words, the file is
#     left as it was (same bytes, gfix finds nothing), and once free the second's run on it
#     succeeds.
# Needs root (it creates and removes the users). Usage: scripts/outro-usuario.sh [build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ "$(id -u)" -ne 0 ]; then
  echo "outro-usuario: pulado (cria usuários: rode como root)"
  exit 0
fi
falha() { echo "outro-usuario: $*" >&2; exit 1; }
[ -x "$build/gerador-csv" ] && [ -x "$build/gerador-csv-demo" ] || falha "$build/ sem os programas (compile antes)"
[ -d /tmp/firebird ] || echo "outro-usuario: /tmp/firebird não existe (nenhum servidor Firebird rodou); o teste vale assim mesmo"

tmp=$(mktemp -d /tmp/gerador-usuarios.XXXXXX)
chmod 755 "$tmp"
usuarios=(gcsv-teste-a gcsv-teste-b)
holder=""
limpa() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null || true
  for u in "${usuarios[@]}"; do userdel "$u" > /dev/null 2>&1 || true; done
  rm -rf "$tmp"
}
trap limpa EXIT
trap "exit 1" INT TERM
# The programs where the users can reach them (the build folder may be under /root).
install -m 755 "$build/gerador-csv" "$build/gerador-csv-demo" "$tmp/"
for u in "${usuarios[@]}"; do
  userdel "$u" > /dev/null 2>&1 || true
  useradd -m -d "$tmp/$u" -s /bin/sh "$u"
  grupos=$(id -nG "$u")
  [ "$grupos" = "$u" ] || falha "$u está em outros grupos: $grupos"
done
# As the user, with a clean environment (no XDG_RUNTIME_DIR: the cache folder is used).
como() {
  local u=$1; shift
  (cd "$tmp/$u" && runuser -u "$u" -- env -i HOME="$tmp/$u" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@")
}
mensal=(--municipio 1342 --entidade 1 --documento 1 --mes 03)

# 1. Each user, their own demo and a month.
for u in "${usuarios[@]}"; do
  como "$u" "$tmp/gerador-csv-demo" "$tmp/$u/.config/gerador-csv" > "$tmp/$u.demo" 2>&1 \
    || { cat "$tmp/$u.demo" >&2; falha "$u: gerador-csv-demo falhou"; }
  como "$u" "$tmp/gerador-csv" ok --gerar "${mensal[@]}" --pasta "$tmp/$u/saida" > "$tmp/$u.gerar" 2>&1 \
    || { cat "$tmp/$u.gerar" >&2; falha "$u: a geração terminou com $?"; }
  zip="$tmp/$u/saida/AM_01342_02_03_2012.ZIP"
  grep -q "Pasta criada: $tmp/$u/saida" "$tmp/$u.gerar" || falha "$u: a pasta de saída não foi criada com aviso"
  unzip -tq "$zip" > /dev/null || falha "$u: $zip não é um ZIP íntegro"
  travas="$tmp/$u/.cache/gerador-csv/firebird"
  [ "$(stat -c '%U %a' "$travas")" = "$u 700" ] || falha "$u: pasta de travas $travas: $(stat -c '%U %a' "$travas")"
  echo "outro-usuario: $u gerou $zip (travas em $travas)"
done

# 2. One file, two users, two lock folders.
# A copy of the first user's demo (its settings pointed at the copy), writable by both.
comum="$tmp/comum"
cp -r "$tmp/gcsv-teste-a/.config/gerador-csv" "$comum"
chmod 777 "$comum"
sed -i "s|^Caminho_Base_Dados=.*|Caminho_Base_Dados=$comum/\r|" "$comum/tavo.ini"
banco="$comum/ARQ2012/TAVO2012.FDB"
chmod 777 "$comum/ARQ2012"
chmod 666 "$banco"
travasA="$tmp/gcsv-teste-a/.cache/gerador-csv/firebird"
mkfifo -m 666 "$tmp/entrada"
runuser -u gcsv-teste-a -- env -i HOME="$tmp/gcsv-teste-a" FIREBIRD_LOCK="$travasA" \
  isql-fb -q -user SYSDBA "$banco" < "$tmp/entrada" > "$tmp/isql.saida" 2>&1 &
holder=$!
exec 3> "$tmp/entrada"
echo "select 'aberta' from rdb\$database;" >&3
for _ in $(seq 1 50); do grep -q aberta "$tmp/isql.saida" && break; sleep 0.1; done
grep -q aberta "$tmp/isql.saida" || { cat "$tmp/isql.saida" >&2; falha "isql não abriu $banco"; }
antes=$(sha256sum < "$banco")
codigo=0
como gcsv-teste-b "$tmp/gerador-csv" ok --gerar --ini "$comum/tavo.ini" "${mensal[@]}" --pasta "$tmp/gcsv-teste-b/comum" \
  > "$tmp/b.recusa" 2>&1 || codigo=$?
[ "$codigo" -eq 2 ] || { cat "$tmp/b.recusa" >&2; falha "a segunda pasta de travas terminou com $codigo, esperado 2"; }
grep -q "a base de dados está em uso por outro programa, deste ou de outro usuário da máquina" "$tmp/b.recusa" \
  || { cat "$tmp/b.recusa" >&2; falha "a recusa não tem a mensagem do programa"; }
[ "$(sha256sum < "$banco")" = "$antes" ] || falha "$banco mudou com a tentativa recusada"
echo "quit;" >&3
exec 3>&-
wait "$holder" || true
holder=""
validacao=$(runuser -u gcsv-teste-a -- env -i HOME="$tmp/gcsv-teste-a" FIREBIRD_LOCK="$travasA" \
  gfix -v -full -user SYSDBA "$banco" 2>&1) || falha "gfix -v recusou $banco: $validacao"
[ -z "$validacao" ] || falha "gfix -v achou problemas em $banco: $validacao"
como gcsv-teste-b "$tmp/gerador-csv" ok --gerar --ini "$comum/tavo.ini" "${mensal[@]}" --pasta "$tmp/gcsv-teste-b/comum" \
  > "$tmp/b.gerar" 2>&1 || { cat "$tmp/b.gerar" >&2; falha "a geração de gcsv-teste-b na base livre falhou"; }
unzip -tq "$tmp/gcsv-teste-b/comum/AM_01342_02_03_2012.ZIP" > /dev/null || falha "ZIP de gcsv-teste-b corrompido"
echo "outro-usuario: duas pastas de travas numa base: a segunda recusada, a base intacta, depois usada"
