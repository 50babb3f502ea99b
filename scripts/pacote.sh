#!/usr/bin/env bash
# Builds the Debian package from an already configured build folder (build/ by default)
# and checks it: its contents, its control fields, the menu entry (desktop-file-validate),
# the icons, the programs in it, the changelog, the AppStream metadata (appstreamcli) and
# lintian (no error or warning that packaging/lintian-overrides does not explain). Installing it for real is a step of the README
# ("Instalar"), never of this check.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
falhas=0
falha() { echo "pacote: $*" >&2; falhas=$((falhas + 1)); }

[ -f "$build/CPackConfig.cmake" ] || { echo "pacote: $build/ não está configurado (cmake -S . -B $build)" >&2; exit 1; }
versao=$(sed -n 's/^project(gerador-csv VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$versao" ] || { echo "pacote: versão não encontrada em project() do CMakeLists.txt" >&2; exit 1; }
arq=$(dpkg --print-architecture)

cmake --build "$build" -j2 --target gerador-csv gerador-csv-demo > /dev/null
rm -f "$build"/gerador-csv_*.deb
(cd "$build" && cpack -G DEB > cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
deb="$build/gerador-csv_${versao}_${arq}.deb"
[ -f "$deb" ] || { echo "pacote: $deb não foi gerado" >&2; ls "$build"/*.deb >&2 || true; exit 1; }

echo "== $deb"
dpkg-deb -c "$deb"
echo "== campos de controle"
dpkg-deb -f "$deb"

# Control fields.
campo() { dpkg-deb -f "$deb" "$1"; }
[ "$(campo Package)" = gerador-csv ] || falha "Package: $(campo Package)"
[ "$(campo Version)" = "$versao" ] || falha "Version $(campo Version), esperada $versao (project() do CMakeLists.txt)"
[ "$(campo Architecture)" = "$arq" ] || falha "Architecture: $(campo Architecture)"
[[ "$(campo Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || falha "Maintainer sem nome e e-mail: $(campo Maintainer)"
descricao=$(campo Description)
[[ "${descricao%%$'\n'*}" == *SICOM* ]] || falha "Description sem o resumo"
[ "$(wc -l <<< "$descricao")" -ge 2 ] || falha "Description sem o texto longo"
depends=$(campo Depends)
# Named: opened by name at run time. Computed from the binaries: the rest.
nomes=$(tr ',|' '\n\n' <<< "$depends" | sed 's/^ *//; s/[ (].*//')
for d in libfbclient2 'firebird3\.0-server-core' qt6-qpa-plugins qt6-translations-l10n \
         libqt6widgets6 libqt6printsupport6 'libzip[0-9]+' 'libpugixml[0-9].*' libsimpleini1 'libstdc\+\+6'; do
  grep -Eqx "$d" <<< "$nomes" || falha "Depends sem $d: $depends"
done

# Contents: everything under /usr, owned by root; nothing in /etc (no conffiles), so that
# removing the package removes all it brought.
lista=$(dpkg-deb -c "$deb")
esperados=(./usr/bin/gerador-csv ./usr/bin/gerador-csv-demo ./usr/share/applications/gerador-csv.desktop
           ./usr/share/icons/hicolor/scalable/apps/gerador-csv.svg ./usr/share/doc/gerador-csv/README.md
           ./usr/share/doc/gerador-csv/copyright ./usr/share/doc/gerador-csv/changelog.gz
           ./usr/share/man/man1/gerador-csv.1.gz ./usr/share/man/man1/gerador-csv-demo.1.gz
           ./usr/share/metainfo/invalid.example.gerador_csv.metainfo.xml
           ./usr/share/lintian/overrides/gerador-csv)
tamanhos=(16 22 24 32 48 64 128 256)
for t in "${tamanhos[@]}"; do esperados+=("./usr/share/icons/hicolor/${t}x${t}/apps/gerador-csv.png"); done
for f in "${esperados[@]}"; do
  grep -Eq " ${f//./\\.}$" <<< "$lista" || falha "falta $f"
done
fora=$(awk '{print $6}' <<< "$lista" | grep -Ev '^\./(usr/?.*)?$' || true)
[ -z "$fora" ] || falha "arquivos fora de /usr: $fora"
donos=$(awk '$2 != "root/root" {print $6}' <<< "$lista")
[ -z "$donos" ] || falha "arquivos que não são de root/root: $donos"
controle=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t)
grep -Eq '(conffiles|preinst|postinst|prerm|postrm)$' <<< "$controle" \
  && falha "o pacote tem scripts ou arquivos de configuração (conffiles)"

# What is inside, unpacked.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp"
entrada="$tmp/usr/share/applications/gerador-csv.desktop"
desktop-file-validate "$entrada" || falha "desktop-file-validate recusou a entrada do menu"
for linha in 'Name=Gerador CSV — SICOM' 'Exec=gerador-csv ok' 'Icon=gerador-csv' 'Categories=Office;Finance;' 'Type=Application'; do
  grep -qxF "$linha" "$entrada" || falha "entrada do menu sem \"$linha\""
done
LC_ALL=C grep -q '^Comment=.*[^ -~]' "$entrada" || falha "entrada do menu sem comentário em português (acentuado)"
for t in "${tamanhos[@]}"; do
  tipo=$(file -b "$tmp/usr/share/icons/hicolor/${t}x${t}/apps/gerador-csv.png")
  [[ "$tipo" == "PNG image data, $t x $t,"* ]] || falha "ícone de ${t}x${t} não é um PNG desse tamanho: $tipo"
done
for p in gerador-csv gerador-csv-demo; do
  b="$tmp/usr/bin/$p"
  [ -x "$b" ] || { falha "$p não é executável"; continue; }
  tipo=$(file -b "$b")
  [[ "$tipo" == ELF*", stripped" ]] || falha "$p não é um ELF sem símbolos: $tipo"
  caminhos=$(readelf -d "$b" | grep -E 'R(UN)?PATH' || true)
  [ -z "$caminhos" ] || falha "$p leva um RPATH: $caminhos"
done
saida=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tmp/usr/bin/gerador-csv" --version) \
  || falha "gerador-csv --version terminou com erro"
[ "$saida" = "gerador-csv $versao" ] || falha "gerador-csv --version respondeu \"$saida\", esperado \"gerador-csv $versao\""

# The changelog names the version being packaged; the AppStream metadata validates and
# lists that release.
topo=$(zcat "$tmp/usr/share/doc/gerador-csv/changelog.gz" | head -1)
[[ "$topo" == "gerador-csv ($versao) "* ]] || falha "changelog não começa pela versão $versao: $topo"
meta="$tmp/usr/share/metainfo/invalid.example.gerador_csv.metainfo.xml"
appstreamcli validate --no-net "$meta" > "$build/appstream.log" 2>&1 \
  || { cat "$build/appstream.log" >&2; falha "appstreamcli validate recusou $meta"; }
grep -q "<release version=\"$versao\"" "$meta" || falha "metainfo sem a versão $versao em <releases>"
# The demo builder's --help prints how to use it and creates nothing.
ajuda=$(cd "$tmp" && "$tmp/usr/bin/gerador-csv-demo" --help) || falha "gerador-csv-demo --help terminou com erro"
[[ "$ajuda" == Uso:* ]] || falha "gerador-csv-demo --help não mostrou o uso: $ajuda"
[ ! -e "$tmp/--help" ] || falha "gerador-csv-demo --help criou uma pasta"

# Lintian: no error and no warning but those the package's override file explains.
echo "== lintian"
if ! lintian --fail-on error,warning --display-level '>=warning' --info "$deb"; then
  falha "lintian: erros ou avisos sem explicação (packaging/lintian-overrides)"
fi

if [ "$falhas" -gt 0 ]; then
  echo "pacote: $falhas problema(s) em $deb" >&2
  exit 1
fi
echo "pacote: $deb conferido"
