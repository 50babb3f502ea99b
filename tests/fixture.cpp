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
  static std::atomic<int> n{0};
  fs::path p = fs::temp_directory_path() /
               (prefixo + "-" + std::to_string(getpid()) + "-" + std::to_string(n++));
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
  Configuracao::DefineArquivo(ini);
  CriaBancoDoEsquema(banco, sqlExtra);
}

BancoTeste::~BancoTeste() {
  std::error_code ec;
  fs::remove_all(pasta, ec);
  Configuracao::DefineArquivo("");
}

void BancoTeste::Executa(const std::string& sql) const {
  Conexao c;
  ParametrosConexao p;
  p.banco = banco;
  p.usuario = kUsuarioBanco;
  p.senha = wrmk;
  p.biblioteca = BibliotecaCliente();
  c.Abre(p);
  c.ExecutaScript(sql);
}

}  // namespace gerador::teste
