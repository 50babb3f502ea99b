/*
 * Helpers for tests that read and write bytes, make unique temporary folders, and build a database
 * per test. BancoTeste's constructor lays out the folder, writes tavo.ini, points the settings at
 * it and only then creates the database. Its destructor removes the folder and resets the settings
 * file. LeEntradaZip reads one archive entry through libzip.
 */
#include "tests/fixture.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/conexao.h"
#include "data/configuracao.h"
#include "data/dm.h"
#include "db/banco.h"

namespace gerador::teste {

namespace fs = std::filesystem;

std::string PastaTemporaria(const std::string& prefixo) {
  // The process id and a shared counter give each call a distinct name, even across test processes
  // running at once.
  static std::atomic<int> n{0};
  fs::path p = fs::temp_directory_path() /
               (prefixo + "-" + std::to_string(getpid()) + "-" + std::to_string(n++));
  // Clears a leftover folder of the same name, so the folder returned is empty.
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string() + "/";
}

std::string LeArquivo(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void GravaArquivo(const std::string& caminho, const std::string& bytes) {
  std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
  f << bytes;
}

BancoTeste::BancoTeste(const std::string& sqlExtra, const std::string& ano) {
  pasta = PastaTemporaria("gerador-teste");
  fs::create_directories(pasta + "ARQ" + ano);
  banco = pasta + "ARQ" + ano + "/TAVO" + ano + ".FDB";
  ini = pasta + "tavo.ini";
  saida = pasta + "saida/";
  fs::create_directories(saida);
  EscreveTavoIni(ini, ano, pasta);
  // Must come after the ini is written and before the database is created, so the settings name
  // this test's folder.
  Configuracao::DefineArquivo(ini);
  CriaBancoDoEsquema(banco, sqlExtra);
}

BancoTeste::~BancoTeste() {
  std::error_code ec;
  // The error_code overload keeps teardown from throwing when removal fails.
  fs::remove_all(pasta, ec);
  Configuracao::DefineArquivo("");
}

void BancoTeste::Executa(const std::string& sql) const {
  Conexao c;
  c.Abre(ParametrosLocais(banco));
  c.ExecutaScript(sql);
}

}  // namespace gerador::teste

#include "data/texto.h"
#include "tests/gravador.h"

namespace gerador::teste {

std::vector<EntradaLog> EntradasLog(TDM& dm) {
  std::vector<EntradaLog> out;
  Dataset& log = dm.CdsLogErros;
  for (log.First(); !log.Eof(); log.Next())
    out.push_back({log.FieldByName("ARQUIVO").AsString(), static_cast<int>(log.FieldByName("LINHA").AsInteger()),
                   log.FieldByName("DESCRICAO").AsString(), log.FieldByName("RESOLVER").AsString()});
  return out;
}

std::string Cp(const std::string& utf8) { return Utf8ParaCp1252(utf8); }

}  // namespace gerador::teste

#include <zip.h>

namespace gerador::teste {

std::string LeEntradaZip(const std::string& arquivo, const std::string& entrada) {
  int erro = 0;
  zip_t* z = zip_open(arquivo.c_str(), ZIP_RDONLY, &erro);
  // An unopenable archive gives the same empty result as a missing entry.
  if (!z) return {};
  std::string bytes;
  zip_stat_t st;
  if (zip_stat(z, entrada.c_str(), 0, &st) == 0) {
    zip_file_t* f = zip_fopen(z, entrada.c_str(), 0);
    if (f) {
      // The buffer is sized to the entry's uncompressed size reported by zip_stat.
      bytes.resize(st.size);
      zip_fread(f, bytes.data(), st.size);
      zip_fclose(f);
    }
  }
  zip_close(z);
  return bytes;
}

}  // namespace gerador::teste
